#pragma once
// A backend for engine tests: records the order of its calls and serves a font whose glyphs are all
// half the pixel size wide and the pixel size tall.

#include "platform/Engine.h"

#include <string>
#include <vector>

class FakeFonts : public eng::IFontService {
public:
    std::shared_ptr<eng::Texture> RenderText(std::string_view aUtf8, int aPixelSize) override {
        ++mRenderCalls;
        if (aUtf8.empty()) {
            return nullptr;
        }
        const int w = static_cast<int>(MeasureText(aUtf8, aPixelSize));
        auto t = std::make_shared<eng::Texture>(w, aPixelSize);
        for (int i = 0; i < w * aPixelSize; ++i) {
            t->Data()[i] = {255, 255, 255, 255};
        }
        return t;
    }
    float MeasureText(std::string_view aUtf8, int aPixelSize) override {
        return float(aUtf8.size()) * float(aPixelSize) * 0.5f;
    }
    float LineHeight(int aPixelSize) override { return float(aPixelSize); }
    int mRenderCalls = 0;
};

class FakeBackend : public eng::IBackend {
public:
    void Render(const eng::DrawList& aList) override {
        mCalls.push_back("Render");
        mLastVertices = aList.vertices.size();
    }
    std::shared_ptr<eng::Texture> CaptureFrame() override {
        mCalls.push_back("Capture");
        return std::make_shared<eng::Texture>(4, 4, eng::TextureFormat::RGB24);
    }
    void Present() override { mCalls.push_back("Present"); }
    eng::IFontService& Fonts() override { return mFonts; }

    std::vector<std::string> mCalls;
    size_t mLastVertices = 0;
    FakeFonts mFonts;
};
