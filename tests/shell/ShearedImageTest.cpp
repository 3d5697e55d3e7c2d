/*
 * Checks the four-vertex mesh a sheared image builds and how its fields load from scene data.
 * shearX moves the bottom corners left and the top corners right, shearY moves the left corners
 * down and the right corners up, and the texture coordinates stay on the unit square. The geometry
 * and colour tests set public fields and call PopulateMesh directly, so no frame is stepped or
 * drawn.
 */
#include "shell/ShearedImage.h"

#include "platform/Engine.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

class ShearedImageTest : public ::testing::Test {
protected:
    eng::Engine mEngine;
    eng::Node* mNode = nullptr;
    ShearedImage* mImage = nullptr;

    void SetUp() override {
        mNode = mEngine.GetScene().CreateNode("Panel");
        // Width and height differ, so mixing them up would show in the corners.
        mNode->Layout().sizeDelta = {200.0f, 100.0f};
        mImage = mNode->AddComponent<ShearedImage>();
    }

    // The four corners expected for the rectangle and the shears, in vertex order.
    void ExpectCorners(const eng::Mesh& aMesh, float aShearX, float aShearY) {
        const eng::Rect r = mImage->GetPixelAdjustedRect();
        // Order is bottom left, top left, top right, bottom right. For a 200 by 100 rectangle at
        // (x, y) with shears 10 and 6 this gives (x-10, y-6), (x+10, y+94), (x+210, y+106) and
        // (x+190, y+6).
        const float expected[4][4] = {
            {r.x - aShearX, r.y - aShearY, 0.0f, 0.0f},
            {r.x + aShearX, r.y + r.h - aShearY, 0.0f, 1.0f},
            {r.x + r.w + aShearX, r.y + r.h + aShearY, 1.0f, 1.0f},
            {r.x + r.w - aShearX, r.y + aShearY, 1.0f, 0.0f},
        };
        // Stops the helper before the loop could index past a shorter vertex list.
        ASSERT_EQ(aMesh.vertices.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            const eng::UIVertex& v = aMesh.vertices[static_cast<size_t>(i)];
            EXPECT_FLOAT_EQ(v.position.x, expected[i][0]) << "vertex " << i;
            EXPECT_FLOAT_EQ(v.position.y, expected[i][1]) << "vertex " << i;
            EXPECT_EQ(v.position.z, 0.0f);
            EXPECT_EQ(v.uv.x, expected[i][2]) << "vertex " << i;
            EXPECT_EQ(v.uv.y, expected[i][3]) << "vertex " << i;
        }
        // Two triangles that share the diagonal from vertex 0 to vertex 2.
        EXPECT_EQ(aMesh.indices, (std::vector<int>{0, 1, 2, 2, 3, 0}));
    }
};

TEST_F(ShearedImageTest, DefaultsLeanTheBoxToTheRight) {
    EXPECT_EQ(mImage->shearX, 34.0f);
    EXPECT_EQ(mImage->shearY, 0.0f);
    eng::Mesh mesh;
    mesh.vertices.resize(9);  // whatever was there before is replaced
    // Index 7 would point past the four new vertices if old indices survived.
    mesh.indices = {7, 7, 7};
    mImage->PopulateMesh(mesh);
    ExpectCorners(mesh, 34.0f, 0.0f);
    // The left corners end up 2 * 34 = 68 units apart, because the shear moves both edges and not
    // just the top one.
    EXPECT_GT(mesh.vertices[1].position.x, mesh.vertices[0].position.x);  // top edge right of bottom edge
}

TEST_F(ShearedImageTest, ShearTable) {
    const float cases[][2] = {{0.0f, 0.0f}, {-20.0f, 0.0f}, {10.0f, 6.0f}, {0.0f, -8.0f}};
    for (const auto& c : cases) {
        // One image serves all cases, so each PopulateMesh call has to read the current shears.
        mImage->shearX = c[0];
        mImage->shearY = c[1];
        eng::Mesh mesh;
        mImage->PopulateMesh(mesh);
        SCOPED_TRACE(testing::Message() << "shearX " << c[0] << " shearY " << c[1]);
        ExpectCorners(mesh, c[0], c[1]);
    }
}

TEST_F(ShearedImageTest, ColourIsClampedAndRoundedHalfToEven) {
    // 5/510 x 255 is exactly 2.5 in float arithmetic: half to even gives 2; 0.5 gives 127.5 -> 128.
    mImage->color = {1.7f, -0.3f, static_cast<float>(5.0 / 510.0), 0.5f};
    eng::Mesh mesh;
    mImage->PopulateMesh(mesh);
    ASSERT_EQ(mesh.vertices.size(), 4u);
    for (const eng::UIVertex& v : mesh.vertices) {
        // 1.7 is clamped to 1 and gives 255, -0.3 is clamped to 0, and all four vertices carry the
        // same colour.
        EXPECT_EQ(v.color, (eng::Color32{255, 0, 2, 128}));
    }
}

TEST_F(ShearedImageTest, LoadsFromSceneFilesWithTheImageFields) {
    // The scene data names the component by its type string, so the type has to be registered
    // before Instantiate meets it.
    ShearedImage::Register();
    auto tree = std::make_shared<nlohmann::json>(nlohmann::json::parse(R"({
        "name": "Slanted",
        "components": [{"type": "ShearedImage", "shearX": -12.5, "shearY": 3, "color": [0, 0.5, 1, 1],
                        "raycastTarget": false}]})"));
    eng::Node* copy = mEngine.GetScene().Instantiate(eng::Template(tree));
    ASSERT_NE(copy, nullptr);
    auto* image = copy->GetComponent<ShearedImage>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->shearX, -12.5f);
    // Written as the integer 3 in the JSON, it must still arrive as a float.
    EXPECT_EQ(image->shearY, 3.0f);
    // colour and raycastTarget sit beside the shears in the same JSON object, so one load has to
    // fill both sets of fields.
    EXPECT_EQ(image->color.g, 0.5f);
    EXPECT_FALSE(image->raycastTarget);
}

} // namespace
