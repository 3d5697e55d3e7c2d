#pragma once
// The game's nine sound effects, one player each on the root node. Whether anything is heard is decided at
// every call by the sound setting (SaveData::mSfx). Beside them, the background music on a looping player
// of its own, under its own switch (SaveData::mMusic), paused while the game is in the background.

#include "platform/Audio.h"
#include "platform/Node.h"
#include "platform/Ref.h"

#include <array>
#include <memory>

enum class SFX : int {
    Match1 = 0,
    Match2 = 1,
    Match3 = 2,
    Count = 3,
    CountEnd = 4,
    Mix = 5,
    Win = 6,
    Knock = 7,
    Button = 8,
    Max = 9,  // the number of effects, not an effect
};

class Sfx {
public:
    static constexpr int SFX_COUNT = static_cast<int>(SFX::Max);
    // Clip resource of each effect, indexed by SFX value.
    static constexpr std::array<const char*, SFX_COUNT> CLIP_PATHS{
        "Sfx/match1", "Sfx/match2",   "Sfx/match3",  "Sfx/countdown", "Sfx/Endcount",
        "Sfx/Puzzlemix", "Sfx/victory", "Sfx/knock", "Sfx/button"};

    static eng::Ref<eng::Node> mNode;
    static std::array<std::shared_ptr<eng::AudioClip>, SFX_COUNT> mAudioClip;  // null when missing
    static std::array<eng::Ref<eng::AudioSource>, SFX_COUNT> mAudioSource;

    // Loads the clips and attaches one player per effect to aNode. Called once at start-up.
    static void CreateSfxPlayer(eng::Node* aNode);
    // Starts the effect from the beginning of its clip (again, if it is still playing).
    static void playSFX(SFX aSFX);
    // The same at aPitch, which the player keeps for later plays.
    static void playSFX(SFX aSFX, float aPitch);
    static void setSFXVolume(SFX aSFX, float aVolume);
    static void stopSFX(SFX aSFX);

    static constexpr const char* MUSIC_PATH = "Sfx/music";
    static eng::Ref<eng::AudioSource> mMusicSource;
    // Starts the music when the switch is on and it is not playing; stops it and lets its clip go (several
    // megabytes of samples) when the switch is off. A missing clip is silence.
    static void UpdateMusic();
    // The application went to the background (aPaused) or came back: the music holds its place meanwhile.
    static void PauseMusic(bool aPaused);
    static bool IsMusicPlaying();

private:
    // The player of aSFX when sound is on and the effect has one, else null.
    static eng::AudioSource* Player(SFX aSFX);
};
