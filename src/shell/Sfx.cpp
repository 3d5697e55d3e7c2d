/*
 * Plays the sound effects and the music through players attached to one node. CreateSfxPlayer has
 * to run first: until then the player references are empty and the other calls do nothing. The
 * effect calls go through Player, which applies the sound setting and the range check, while the
 * music follows SaveData::mMusic in UpdateMusic. A change of the music setting therefore takes
 * effect at the next UpdateMusic call, whereas the effects read theirs on every call.
 */
#include "shell/Sfx.h"

#include "catalogue/SaveData.h"
#include "platform/Engine.h"

namespace {

// On the players' node: pauses the music while the application is in the background.
class MusicPauser : public eng::Component {
public:
    void OnApplicationPause(bool aPaused) override { Sfx::PauseMusic(aPaused); }
};

} // namespace

eng::Ref<eng::Node> Sfx::mNode;
eng::Ref<eng::AudioSource> Sfx::mMusicSource;
std::array<std::shared_ptr<eng::AudioClip>, Sfx::SFX_COUNT> Sfx::mAudioClip;
std::array<eng::Ref<eng::AudioSource>, Sfx::SFX_COUNT> Sfx::mAudioSource;

void Sfx::CreateSfxPlayer(eng::Node* aNode) {
    mNode = aNode;
    eng::Engine* engine = eng::Engine::Current();
    for (size_t i = 0; i < CLIP_PATHS.size(); ++i) {
        // Clips and players share the index of the SFX value, so CLIP_PATHS must stay in the order
        // of that enum.
        mAudioClip[i] = engine != nullptr ? engine->GetResources().LoadAudioClip(CLIP_PATHS[i]) : nullptr;
    }
    for (size_t i = 0; i < CLIP_PATHS.size(); ++i) {
        mAudioSource[i] = nullptr;
        if (aNode != nullptr) {
            eng::AudioSource* source = aNode->AddComponent<eng::AudioSource>();
            source->clip = mAudioClip[i];
            mAudioSource[i] = source;
        }
    }
    mMusicSource = nullptr;
    if (aNode != nullptr) {
        eng::AudioSource* music = aNode->AddComponent<eng::AudioSource>();
        music->loop = true;
        mMusicSource = music;
        aNode->AddComponent<MusicPauser>();
    }
    UpdateMusic();
}

void Sfx::UpdateMusic() {
    eng::AudioSource* music = mMusicSource.Get();
    if (music == nullptr) {
        return;
    }
    if (SaveData::mMusic == 0) {
        music->Stop();
        // Dropping the clip also marks it as not loaded: the next call with the switch on sees
        // null and loads it again.
        music->clip = nullptr;
        return;
    }
    if (music->clip == nullptr) {
        if (eng::Engine* engine = eng::Engine::Current()) {
            music->clip = engine->GetResources().LoadAudioClip(MUSIC_PATH);
        }
    }
    // The paused test keeps a call made in the background from starting playback.
    if (music->clip != nullptr && !music->IsPlaying() && !music->paused) {
        music->Play();
    }
}

void Sfx::PauseMusic(bool aPaused) {
    if (eng::AudioSource* music = mMusicSource.Get()) {
        music->paused = aPaused;
    }
}

bool Sfx::IsMusicPlaying() {
    const eng::AudioSource* music = mMusicSource.Get();
    return music != nullptr && !music->paused && music->IsPlaying();
}

eng::AudioSource* Sfx::Player(SFX aSFX) {
    const int index = static_cast<int>(aSFX);
    // SFX::Max has the value 9, equal to SFX_COUNT, and is refused like other values outside 0 to
    // 8. With the setting at 0, pitch and volume calls change nothing either.
    if (SaveData::mSfx == 0 || index < 0 || index >= SFX_COUNT) {
        return nullptr;
    }
    return mAudioSource[static_cast<size_t>(index)].Get();
}

void Sfx::playSFX(SFX aSFX) {
    if (eng::AudioSource* source = Player(aSFX)) {
        // A missing clip is silence.
        if (source->clip) {
            source->Play();
        }
    }
}

void Sfx::playSFX(SFX aSFX, float aPitch) {
    if (eng::AudioSource* source = Player(aSFX)) {
        source->pitch = aPitch;
        if (source->clip) {
            source->Play();
        }
    }
}

void Sfx::setSFXVolume(SFX aSFX, float aVolume) {
    if (eng::AudioSource* source = Player(aSFX)) {
        source->volume = aVolume;
    }
}

void Sfx::stopSFX(SFX aSFX) {
    if (eng::AudioSource* source = Player(aSFX)) {
        source->Stop();
    }
}
