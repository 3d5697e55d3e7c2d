#pragma once
// Shared set-up of the cutting tests: an engine for the scene nodes (no window), the game page's switches
// reset around every test, and synthetic pictures, so no test depends on generated art.

#include "cutting/CutObserver.h"
#include "cutting/Picture.h"
#include "pages/PageGame.h"
#include "platform/Engine.h"
#include "platform/Texture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A picture of aWidth x aHeight with a smooth colour pattern and opaque alpha.
inline std::shared_ptr<eng::Texture> MakePicture(int aWidth, int aHeight) {
    auto texture = std::make_shared<eng::Texture>(aWidth, aHeight);
    std::vector<eng::Color32> pixels(static_cast<size_t>(aWidth * aHeight));
    for (int y = 0; y < aHeight; ++y) {
        for (int x = 0; x < aWidth; ++x) {
            pixels[static_cast<size_t>(x + y * aWidth)] =
                eng::Color32{static_cast<uint8_t>(40 + x % 200), static_cast<uint8_t>(30 + y % 210),
                             static_cast<uint8_t>(90 + (x + y) % 160), 255};
        }
    }
    texture->SetPixels(pixels);
    texture->Apply();
    return texture;
}

// Every point list handed to the raster, per pass.
class LineLog : public CutObserver {
public:
    void OnCutLine(bool aSecondPass, std::span<const int> aPoints) override {
        (aSecondPass ? mSecond : mFirst).emplace_back(aPoints.begin(), aPoints.end());
    }
    std::vector<std::vector<int>> mFirst;
    std::vector<std::vector<int>> mSecond;
};

class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        mEngine = std::make_unique<eng::Engine>();
        mEngine->SetLogToStderr(false);
        mRoot = mEngine->GetScene().CreateNode("Root");
        PageGame::mIsQuadratic = false;
        PageGame::mIsSlanting = false;
        PageGame::mIsRotating = false;
        PageGame::mIsShading = false;
        Picture::mDivRndSeed = 0;
    }
    void TearDown() override {
        PageGame::mIsQuadratic = false;
        PageGame::mIsSlanting = false;
        PageGame::mIsRotating = false;
        PageGame::mIsShading = false;
    }

    // A board on a synthetic picture, cut from the generator state aSeed.
    std::unique_ptr<Picture> MakeBoard(int aWidth, int aHeight, int aColumns, int aRows, STYLE aStyle, int aSeed,
                                       CutObserver* aLog = nullptr) {
        Picture::mDivRndSeed = aSeed;
        return Picture::Create(MakePicture(aWidth, aHeight), -300, -400, aColumns, aRows, aStyle, true, aLog);
    }

    // Cuts out every piece (the last call finishes the cut).
    static void CutAll(Picture& aBoard, eng::Node* aRoot) {
        const int count = aBoard.mResX * aBoard.mResY;
        for (int n = 0; n < count; ++n) {
            aBoard.CreatePieces(false, aRoot);
        }
    }

    std::unique_ptr<eng::Engine> mEngine;
    eng::Node* mRoot = nullptr;
};
