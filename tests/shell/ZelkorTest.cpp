/*
 * Boots the shell from a small JSON scene and checks what the root component sets up and when.
 * Component types are registered first, then the scene is loaded, which already applies frame rate
 * and orientation; the first step runs the start-up proper. At that point the main page's
 * controller, a probe, records the global state it finds in gProbe, and the tests compare that
 * journal with the expected lines. Settings, language, catalogue and journal are static, so the
 * start-up fixture puts them in a known state before each test.
 */
#include "ShellFixture.h"

#include "catalogue/PuzzleLoader.h"
#include "catalogue/SaveData.h"
#include "platform/JsonFields.h"
#include "platform/Scene.h"
#include "GameComponents.h"
#include "shell/Localizer.h"
#include "shell/Sfx.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace {

// A small scene: the root component, a camera root with the canvas, and three pages registered Game,
// Main, Option (the last without controller). The controllers are StartupProbes.
constexpr const char* SCENE = R"({"nodes": [
  {"name": "Zelkor", "components": [{"type": "Zelkor", "CameraRoot": "camera", "mCanvasUUI": "canvas",
                                     "mShadowMaterial": "Shadow", "Pages": ["game", "main", "option"]}]},
  {"name": "CameraRoot", "id": "camera", "children": [
    {"name": "Canvas", "id": "canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Page_Main", "id": "main",
       "components": [{"type": "Page", "Name": "Page_Main", "ActionObject": "mainAction"}],
       "children": [{"name": "Action", "id": "mainAction", "components": [{"type": "StartupProbe", "Tag": "Main"}]}]},
      {"name": "Page_Game", "id": "game",
       "components": [{"type": "Page", "Name": "Page_Game", "ActionObject": "gameAction"}],
       "children": [{"name": "Action", "id": "gameAction", "components": [{"type": "StartupProbe", "Tag": "Game"}]}]},
      {"name": "Page_Option", "id": "option", "components": [{"type": "Page", "Name": "Page_Option"}]}]}]}]})";

// What a page controller finds when its page starts or stops.
Journal gProbe;

// A page controller that turns the state visible at PageStart into journal lines. One start adds
// six lines in a fixed order, which the tests compare whole or by index, so a new line here
// changes their expectations.
class StartupProbe : public PageAction {
public:
    // Filled from the "Tag" field of the scene JSON by the reader given in RegisterTypes.
    std::string mTag;
    void PageStart() override {
        gProbe.push_back("+" + mTag);
        // Everything is up before the first page is shown.
        Zelkor* root = Zelkor::mZelkor.Get();
        // The null check comes first so that an unset root is journalled as "unset" instead of
        // crashing the probe.
        const bool rootSet = root != nullptr && root->GetNode()->GetName() == "Zelkor";
        gProbe.push_back(std::string("root ") + (rootSet ? "set" : "unset"));
        // The tests expect string 0 to be the language's code, "en" or "de", which shows which
        // table is loaded.
        gProbe.push_back("language " + Localizer::GetString(0));
        gProbe.push_back(std::string("sfx ") + (Sfx::mAudioSource[0].Get() != nullptr ? "ready" : "missing"));
        gProbe.push_back(std::string("catalogue ") + (PuzzleLoader::GetPackCount() > 0 ? "parsed" : "empty"));
        // Counts the active page roots, so a second page left visible would read "shown 2".
        int shown = 0;
        for (const PageDesc& desc : Page::mPageDesc) {
            shown += desc.mRoot->IsActiveSelf() ? 1 : 0;
        }
        gProbe.push_back("pages " + std::to_string(Page::mPageDesc.size()) + ", shown " + std::to_string(shown));
    }
    // Journalled so that a page stopped during start-up would appear as an extra line.
    void PageStop() override { gProbe.push_back("-" + mTag); }
};

// Has to run before a scene is loaded, because the JSON names its components by type string. It
// runs again for each test, so registering the same name twice must be harmless.
void RegisterTypes() {
    RegisterGameComponents();
    eng::Scene::RegisterComponent(
        "StartupProbe", [] { return std::make_unique<StartupProbe>(); },
        [](eng::Component& aComponent, const nlohmann::json& aFields, eng::LoadContext&) {
            // The cast relies on the factory above, which creates a StartupProbe for this type
            // name.
            eng::ReadString(aFields, "Tag", static_cast<StartupProbe&>(aComponent).mTag);
        });
}

// Loading creates the components but steps no frame, so a caller can look at the state between
// creation and start.
bool LoadScene(eng::Engine& aEngine) {
    const eng::Template scene(std::make_shared<const nlohmann::json>(nlohmann::json::parse(SCENE)));
    return aEngine.GetScene().Load(scene);
}

// Loads the scene on three platform kinds and never steps, so whatever has changed was changed at
// creation. The frame rate must become 30 on all three; only the orientation depends on the
// platform.
TEST(ZelkorCreate, FixesTheFrameRateAndOrientationExceptOnTheWeb) {
    RegisterTypes();
    struct Case {
        eng::PlatformKind kind;
        eng::Orientation orientation;
    };
    for (const Case c : {Case{eng::PlatformKind::Desktop, eng::Orientation::Portrait},
                         Case{eng::PlatformKind::Android, eng::Orientation::Portrait},
                         Case{eng::PlatformKind::Web, eng::Orientation::Landscape}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        eng::Engine engine;
        engine.SetLogToStderr(false);
        engine.SetPlatformKind(c.kind);
        // Starts from 60 and Landscape, so the change to 30 and Portrait can be seen, and on the
        // web an untouched orientation still reads Landscape.
        engine.SetTargetFrameRate(60);
        engine.SetOrientation(eng::Orientation::Landscape);
        ASSERT_TRUE(LoadScene(engine));
        // When it is created, before any frame.
        EXPECT_EQ(engine.GetTargetFrameRate(), 30);
        EXPECT_EQ(engine.GetOrientation(), c.orientation);
        EXPECT_EQ(Zelkor::mZelkor.Get(), nullptr);  // set only when it starts
    }
}

// Adds to ShellTest's resets the statics that a full start-up touches: the probe journal, the
// catalogue, the saved settings and the language.
class ZelkorStart : public ShellTest {
protected:
    ZelkorStart() {
        RegisterTypes();
        gProbe.clear();
        // Emptied first, so "catalogue parsed" can only come from the start-up under test.
        PuzzleLoader::Clear();
        // Leftovers of an earlier run, which the start-up must replace.
        SaveData::mLanguage = Localizer::Italian;
        SaveData::mSfx = 0;
        SaveData::mShowTimes = 1;
        Localizer::Load(Localizer::Italian);
    }
    // Runs before the base destructor resets the shell's statics and before the engine is
    // destroyed.
    ~ZelkorStart() override { PuzzleLoader::Clear(); }
};

TEST_F(ZelkorStart, AnEmptyStoreComesUpInEnglishOnTheMainPage) {
    ASSERT_TRUE(LoadScene(mEngine));
    // A single frame is enough to run the whole start-up, including the main page's PageStart.
    Step();
    ASSERT_NE(Zelkor::mZelkor.Get(), nullptr);
    Zelkor& root = *Zelkor::mZelkor.Get();
    EXPECT_EQ(root.CameraRoot->GetName(), "CameraRoot");
    EXPECT_EQ(root.mCanvasUUI->GetName(), "Canvas");
    EXPECT_EQ(root.mShadowMaterial, "Shadow");

    // Nothing is stored, so the Italian left by the fixture must give way to the default, both in
    // the settings and in the loaded strings.
    EXPECT_EQ(SaveData::mLanguage, Localizer::English);
    EXPECT_EQ(Localizer::mActLanguage, Localizer::English);
    EXPECT_NE(SaveData::mSfx, 0);
    EXPECT_EQ(SaveData::mShowTimes, 0);
    EXPECT_EQ(Sfx::mNode.Get(), root.GetNode());
    // Registered in the scene's order; only the main page is shown, and no page was stopped.
    ASSERT_EQ(Page::mPageDesc.size(), 3u);
    // The order is that of the root's "Pages" list, game before main, and not that of the node
    // tree, where Page_Main comes first.
    EXPECT_EQ(Page::mPageDesc[0].mName, "Page_Game");
    EXPECT_EQ(Page::mPageDesc[1].mName, "Page_Main");
    EXPECT_EQ(Page::mPageDesc[2].mName, "Page_Option");
    EXPECT_EQ(Page::GetShownName(), "Page_Main");
    // The whole journal is compared, so a "+Game" line or any "-" line would fail here as well.
    EXPECT_EQ(gProbe,
              (Journal{"+Main", "root set", "language en", "sfx ready", "catalogue parsed", "pages 3, shown 1"}));

    Step(3);  // after start-up the root does nothing
    // Still the six lines of the one PageStart: later frames neither start nor stop a page.
    EXPECT_EQ(gProbe.size(), 6u);
}

TEST_F(ZelkorStart, StoredSettingsAreReadAndTheCatalogueIdsWin) {
    eng::PrefStore& prefs = mEngine.GetPrefs();
    // Stored before the scene is loaded, since the start-up reads the settings. German differs
    // from both the default and the fixture's Italian, so only a real read can produce it.
    prefs.SetInt("mLanguage", Localizer::German);
    prefs.SetInt("mSfx", 0);
    prefs.SetInt("mShowTimes", 1);
    // Fills every slot with the same outdated id, so each slot the catalogue covers has to be
    // overwritten.
    std::vector<int> stale(SaveData::MAX_PUZZLES, 999);
    prefs.SetString("mPuzzleId", SaveData::IntArray2String(stale));
    ASSERT_TRUE(LoadScene(mEngine));
    Step();
    EXPECT_EQ(SaveData::mLanguage, Localizer::German);
    EXPECT_EQ(Localizer::mActLanguage, Localizer::German);
    EXPECT_EQ(SaveData::mSfx, 0);
    EXPECT_EQ(SaveData::mShowTimes, 1);
    // Without this an empty catalogue would let the loop below pass without comparing anything.
    ASSERT_FALSE(PuzzleLoader::mPuzzleDesc.empty());
    // Bounded by both lists, as the catalogue and the saved slots may differ in length.
    for (size_t i = 0; i < PuzzleLoader::mPuzzleDesc.size() && i < SaveData::mPuzzleId.size(); ++i) {
        EXPECT_EQ(SaveData::mPuzzleId[i], PuzzleLoader::mPuzzleDesc[i].mId) << i;
    }
    // Index 2 follows "+Main" and "root set"; at() throws if the probe never ran, instead of
    // reading past the end.
    EXPECT_EQ(gProbe.at(2), "language de");
}

} // namespace
