#ifdef __EMSCRIPTEN__

#include "platform/sdl/SdlWeb.h"

#include "platform/Resources.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

namespace eng {

namespace {

struct WebState {
    SdlApp* app = nullptr;
    std::function<std::string()> makeDump;
    double lastStep = 0.0;   // seconds, the page's clock
    double lastSound = 0.0;
    bool audioPaused = false;
    bool rested = false;     // the last frames took no step (the game was idle)
    bool wokeWithoutInput = false;  // the last rest ended with no input, and none came since
    bool ready = false;
    double stepMs = 0.0;     // how long the last step took (the benchmark reads it)
    std::string dump;        // the last dump handed to the page (it copies the text at once)
};

WebState& State() {
    static WebState sState;
    return sState;
}

double NowSeconds() {
    return emscripten_get_now() / 1000.0;
}

void Frame(void*) {
    WebState& s = State();
    Engine& engine = s.app->GetEngine();
    const double now = NowSeconds();
    // Nothing moves and no input waits: the frame costs nothing. While something read the clock (a timer,
    // a delayed action), or the audio stream is still open, a step still comes now and then with the time
    // that went by, so whatever runs on the clock stays on time; otherwise only input ends the rest.
    // After a rest that no input ended, one quiet step is enough to rest again (see SdlApp::RunFrame).
    const bool input = SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || engine.HasPendingEvents();
    if (input) {
        s.wokeWithoutInput = false;
    }
    const int quietNeeded = s.wokeWithoutInput ? 1 : SdlApp::IDLE_AFTER_FRAMES;
    const bool idle = s.ready && engine.GetQuietFrames() >= quietNeeded && !input;
    // A step that asked to be woken at a time (the game page's clock and timed store) keeps the page's
    // loop stepping now and then as a clock reader does: a resting game page lost touches under load.
    const bool clockRead = engine.DidLastStepReadClock() || std::isfinite(engine.GetWakeTime());
    const bool audioOpen = s.app->GetAudio() != nullptr && !s.audioPaused;
    // A step asked for at a time of the clock (a clock label's next second) is due once that time has come.
    const bool wakeDue = !clockRead && !engine.IsPaused() && std::isfinite(engine.GetWakeTime()) &&
                         now - s.lastStep >= engine.GetWakeTime() - engine.PeekTime();
    if (idle && !wakeDue && (!(clockRead || audioOpen) || now - s.lastStep < SdlApp::IDLE_WAIT_MS / 1000.0)) {
        s.rested = true;
        return;
    }
    const double period = 1.0 / double(std::max(1, engine.GetTargetFrameRate()));
    if (s.rested && !clockRead && now - s.lastStep > period) {
        // Nothing counted the time of the rest: the clock takes it, and the step after it is a frame's.
        engine.PassTime(now - s.lastStep - period);
        s.lastStep = now - period;
    }
    s.app->GetEvents().Pump();
    engine.SetInterpolating(true);
    bool stepped = false;
    if (s.rested && clockRead) {
        // A rest that something on the clock waited through ends in one step with the time that went by.
        engine.Step(static_cast<float>(now - s.lastStep));
        s.lastStep = now;
        stepped = true;
    } else if (s.rested || !s.ready) {
        // The first step after a rest (or the very first one) is due now.
        s.lastStep = std::min(s.lastStep, now - period);
    }
    if (s.rested) {
        s.wokeWithoutInput = !input;
    }
    s.rested = false;
    // The game steps every period of its frame rate with exactly that frame time; the browser's frames in
    // between (its display's rate) are drawn blended between the last two steps while anything moves. A
    // stall moves the schedule after a few steps of catching up.
    if (now - s.lastStep > period * double(SdlApp::MAX_CATCH_UP_STEPS + 1)) {
        s.lastStep = now - period;
    }
    while (now + SdlApp::STEP_EARLY_SECONDS >= s.lastStep + period && !engine.IsQuitRequested()) {
        s.lastStep += period;
        engine.Step(static_cast<float>(period), static_cast<float>(std::clamp((now - s.lastStep) / period, 0.0, 1.0)));
        stepped = true;
    }
    if (!stepped && engine.IsMoving()) {
        engine.DrawBetween(static_cast<float>(std::clamp((now - s.lastStep) / period, 0.0, 1.0)));
    }
    s.stepMs = emscripten_get_now() - now * 1000.0;
    if (!s.ready) {
        s.ready = true;
        EM_ASM({
            window.zkFirstFrameMs = performance.now();
            window.zkReady = true;
            if (Module.zkOnFirstFrame) {
                Module.zkOnFirstFrame();
            }
        });
    }
    if (SdlAudio* audio = s.app->GetAudio()) {
        // An open audio stream costs the browser work even while it only plays silence.
        if (engine.GetMixer().IsAnyPlaying()) {
            s.lastSound = now;
            if (s.audioPaused) {
                audio->SetPaused(false);
                s.audioPaused = false;
            }
        } else if (!s.audioPaused && now - s.lastSound > SdlApp::AUDIO_IDLE_SECONDS) {
            audio->SetPaused(true);
            s.audioPaused = true;
        }
    }
    if (engine.IsQuitRequested()) {
        // The game has stored its progress (it hears the quit first). A page cannot close itself: it starts
        // again at the main page.
        emscripten_cancel_main_loop();
        EM_ASM({ location.reload(); });
    }
}

} // namespace

namespace {

// A puzzle picture needed before it arrived (the main page checks the stored game's picture at once): a
// synchronous request for it, the one thing the page waits for. 1 when aFile now holds it.
EM_JS(int, zk_fetch_now, (const char* aResource, const char* aFile), {
    var entry = Module.zkPictures && Module.zkPictures[UTF8ToString(aResource)];
    if (!entry) {
        return 0;
    }
    try {
        var xhr = new XMLHttpRequest();
        xhr.open('GET', entry.file, false);
        // A synchronous request cannot ask for bytes; each character of this text is one byte.
        xhr.overrideMimeType('text/plain; charset=x-user-defined');
        xhr.send(null);
        if (xhr.status !== 200) {
            return 0;
        }
        var text = xhr.responseText;
        var bytes = new Uint8Array(text.length);
        for (var i = 0; i < text.length; ++i) {
            bytes[i] = text.charCodeAt(i) & 0xff;
        }
        FS.writeFile(UTF8ToString(aFile), bytes);
        return 1;
    } catch (e) {
        console.warn('zelkor-jigsaw: ' + entry.file + ' not loaded: ' + e);
        return 0;
    }
});

std::optional<std::filesystem::path> FetchPicture(Resources& aResources, const std::string& aPath) {
    const std::string file = "/assets/" + aPath + ".jpg";
    if (zk_fetch_now(aPath.c_str(), file.c_str()) == 0) {
        return std::nullopt;
    }
    aResources.AddFile(aPath, file);
    return file;
}

} // namespace

void SdlWeb::Start(SdlApp& aApp, std::function<std::string()> aDump) {
    WebState& s = State();
    s.app = &aApp;
    aApp.GetEngine().GetPrefs().SetAfterWrite(&SdlWeb::SyncStore);
    Resources& resources = aApp.GetEngine().GetResources();
    resources.SetFetcher([&resources](const std::string& aPath) { return FetchPicture(resources, aPath); });
    // The browser's file dialog; it opens only in answer to a tap, which the frame after it still is.
    aApp.GetEngine().SetFilePicker([] { EM_ASM({ Module.zkPickFiles(); }); });
    s.makeDump = std::move(aDump);
    s.lastStep = NowSeconds() - 1.0 / 30.0;
    s.lastSound = NowSeconds();
    // 0 frames a second: the browser's animation frames. Returns at once; main's stack is left.
    emscripten_set_main_loop_arg(&Frame, nullptr, 0, 0);
}

EM_JS(int, zk_store_sync, (), {
    var store = Module.zkStore;
    if (!store || !store.ok) {
        return 0;
    }
    // One copy at a time; saves made while one runs are covered by one more copy after it.
    if (store.busy) {
        store.again = true;
        return 1;
    }
    var run = function() {
        store.busy = true;
        store.again = false;
        FS.syncfs(false, function(err) {
            store.busy = false;
            if (err) {
                store.ok = false;
                console.warn('zelkor-jigsaw: the browser refused to store the progress: ' + err);
            } else if (store.again) {
                run();
            }
        });
    };
    run();
    return 1;
});

bool SdlWeb::SyncStore() {
    return zk_store_sync() != 0;
}

} // namespace eng

// Called by the page (web/pre.js).
extern "C" {

// The state dump as JSON text; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* zk_dump() {
    eng::WebState& s = eng::State();
    if (s.app == nullptr || !s.makeDump) {
        return "null";
    }
    s.dump = s.makeDump();
    return s.dump.c_str();
}

// Milliseconds the last frame's step took: input, update, drawing and presenting.
EMSCRIPTEN_KEEPALIVE double zk_last_step_ms() {
    return eng::State().stepMs;
}

// The page was hidden (another tab, the phone's home button, the tab closing) or shown again: the game
// goes to the background, storing a game in progress, as when a native window is minimised.
EMSCRIPTEN_KEEPALIVE void zk_set_hidden(int aHidden) {
    eng::WebState& s = eng::State();
    if (s.app == nullptr || s.app->GetEngine().IsPaused() == (aHidden != 0)) {
        return;
    }
    s.app->GetEngine().SetPaused(aHidden != 0);
    s.app->GetEngine().RequestRedraw();
}

// Resource path aResource ("Pic/pic3") reads aFile from now on: a picture that arrived after the start,
// or one packed as JPEG.
EMSCRIPTEN_KEEPALIVE void zk_add_file(const char* aResource, const char* aFile) {
    eng::WebState& s = eng::State();
    if (s.app != nullptr && aResource != nullptr && aFile != nullptr) {
        s.app->GetEngine().GetResources().AddFile(aResource, aFile);
    }
}

// A file the player picked or dropped on the page, written into the page's file system at aPath: it
// reaches the game as a file dropped on a native window.
EMSCRIPTEN_KEEPALIVE void zk_drop_file(const char* aPath) {
    eng::WebState& s = eng::State();
    if (s.app == nullptr || aPath == nullptr) {
        return;
    }
    SDL_Event e{};
    e.type = SDL_DROPFILE;
    e.drop.file = SDL_strdup(aPath);
    if (SDL_PushEvent(&e) != 1) {
        SDL_free(e.drop.file);
    }
}

}

#endif
