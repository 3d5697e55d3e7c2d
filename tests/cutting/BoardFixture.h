#pragma once
// Shared set-up of the cutting tests: an engine for the scene nodes (no window), the board's switches
// (mSettings, all off unless a test turns them on), and synthetic pictures, so no test depends on
// generated art.

#include "cutting/CutObserver.h"
#include "cutting/Picture.h"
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

// The settings of a aColumns x aRows board of style aStyle, with the switches of aBase; with aLoaded cut
// from the generator state aSeed.
inline BoardSettings CutSettings(int aColumns, int aRows, STYLE aStyle, bool aLoaded, int aSeed = 0,
                                 BoardSettings aBase = {}) {
    aBase.mShape = aStyle;
    aBase.mColumns = aColumns;
    aBase.mRows = aRows;
    aBase.mLoaded = aLoaded;
    aBase.mSeed = aSeed;
    return aBase;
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
    }

    // A board on a synthetic picture with the switches of mSettings, cut from the generator state aSeed.
    std::unique_ptr<Picture> MakeBoard(int aWidth, int aHeight, int aColumns, int aRows, STYLE aStyle, int aSeed,
                                       CutObserver* aLog = nullptr) {
        return Picture::Create(MakePicture(aWidth, aHeight), -300, -400,
                               CutSettings(aColumns, aRows, aStyle, true, aSeed, mSettings), nullptr, aLog);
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
    BoardSettings mSettings;  // the switches (and puzzle) of the boards MakeBoard makes
};
