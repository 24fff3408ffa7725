#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_module.h"
#include "frontend/game_sounds.h"
#include "frontend/sound_controller.h"
#include "state/prefs.h"
#include "support/fixture.h"

namespace {

using testing_support::EngineFixture;

class SoundControllerTest : public EngineFixture {
protected:
    SoundControllerTest() { StartEngine(); }

    // A scene with sound, as every scene that makes sound has: the audio module and one controller.
    void StartEngine() {
        auto& audio = engine->AddModule<engine::AudioModule>(true);
        RegisterGameSounds(audio.bank());
        engine->CreateObject("SoundController")->AddComponent<SoundController>();
        Run(1);
    }
    // A new process on the same saved data: new engine, statics back to program start.
    void Restart() {
        engine.reset();
        SoundController::ResetEngineSoundFlags();
        ReopenStore();
        engine = std::make_unique<engine::Engine>();
        StartEngine();
    }
    SoundController& sound() { return *SoundController::Instance(); }
    engine::Mixer& mixer() { return engine->GetModule<engine::AudioModule>()->mixer(); }
    // The loudest sample of the next tenth of a second of the mix, drawn straight from the mixer.
    float MixPeak() {
        std::vector<float> buffer(2 * 4410);
        mixer().Mix(buffer.data(), 4410);
        float peak = 0.0f;
        for (float v : buffer) {
            peak = std::max(peak, std::abs(v));
        }
        return peak;
    }
    std::string train() {
        const char* clip = sound().trainClip();
        return clip ? clip : "";
    }
    // Feeds one speed a frame and returns the train channel's clip each time it was started.
    std::vector<std::string> Drive(const std::vector<float>& speeds) {
        std::vector<std::string> heard;
        for (float s : speeds) {
            const int before = sound().trainStarts();
            sound().SelectEngineSound(s);
            if (sound().trainStarts() != before) {
                heard.push_back(train());
            }
            Run(1);
        }
        return heard;
    }
    static std::vector<float> Ramp(float from, float to, float step) {
        std::vector<float> out;
        for (float s = from; step > 0 ? s <= to : s >= to; s += step) {
            out.push_back(s);
        }
        return out;
    }
};

TEST_F(SoundControllerTest, SoundSwitchMutesTheMixerAndHoldsAcrossARestart) {
    EXPECT_FALSE(prefs::HasKey(keys::CheckForSounds));
    EXPECT_EQ(mixer().masterVolume(), 1.0f);

    sound().ChangeSoundState();
    EXPECT_EQ(prefs::Get(keys::CheckForSounds), 1);
    EXPECT_EQ(mixer().masterVolume(), 0.0f);

    Restart();
    EXPECT_EQ(mixer().masterVolume(), 0.0f) << "a game restarted with sound off must be silent";
    sound().StartHorn();
    EXPECT_EQ(MixPeak(), 0.0f);

    sound().ChangeSoundState();
    EXPECT_EQ(prefs::Get(keys::CheckForSounds), 0);
    EXPECT_EQ(mixer().masterVolume(), 1.0f);
    EXPECT_GT(MixPeak(), 0.05f) << "unmuting must bring back the sounds still playing";
}

TEST_F(SoundControllerTest, EverySoundEventIsHeard) {
    struct Event {
        const char* name;
        void (SoundController::*play)();
    };
    const Event events[] = {
        {"OnButtonClick", &SoundController::OnButtonClick},
        {"OnButtonClick2", &SoundController::OnButtonClick2},
        {"StartHorn", &SoundController::StartHorn},
        {"PlayBreakSound", &SoundController::PlayBreakSound},
        {"TrainCrash", &SoundController::TrainCrash},
        {"playTrainidle", &SoundController::playTrainidle},
        {"playTrainCrowd", &SoundController::playTrainCrowd},
        {"TrainSlowSound", &SoundController::TrainSlowSound},
        {"TrainFastSound", &SoundController::TrainFastSound},
        {"PlayLevelFailed", &SoundController::PlayLevelFailed},
        {"PlayLevelComplete", &SoundController::PlayLevelComplete},
        {"PlayBG", &SoundController::PlayBG},
    };
    for (const Event& event : events) {
        mixer().StopAll();
        (sound().*event.play)();
        EXPECT_GT(MixPeak(), 0.05f) << event.name << " is silent";
    }
}

TEST_F(SoundControllerTest, AStoredSwitchOtherThanOneCountsAsOnAndTheNextToggleMutes) {
    prefs::SetInt(keys::CheckForSounds, 7);
    sound().CheckForSoundEnable();
    EXPECT_EQ(mixer().masterVolume(), 1.0f);
    sound().ChangeSoundState();
    EXPECT_EQ(prefs::Get(keys::CheckForSounds), 1);
}

TEST_F(SoundControllerTest, EngineSoundFollowsTheSpeedBandsUpToSixtyAndBack) {
    sound().playTrainCrowd();
    EXPECT_EQ(train(), SoundController::kTrainCrowd);

    // Accelerating from standstill: the slow sound at 1, the fast one at 50, each started once.
    std::vector<float> up = Ramp(0.0f, 60.0f, 0.25f);
    const auto heardUp = Drive(up);
    EXPECT_EQ(heardUp, (std::vector<std::string>{SoundController::kTrainSlow, SoundController::kTrainSpeed}));

    // The bands start exactly at their thresholds, and the gaps between them start nothing.
    struct Step {
        float speed;
        const char* expected; // clip started by this step, nullptr for none
    };
    SoundController::ResetEngineSoundFlags();
    const Step steps[] = {{0.5f, nullptr},
                          {0.99f, nullptr},
                          {1.0f, SoundController::kTrainSlow},
                          {49.0f, nullptr},
                          {49.5f, nullptr},
                          {49.99f, nullptr},
                          {50.0f, SoundController::kTrainSpeed},
                          {49.5f, nullptr},
                          {49.0f, SoundController::kTrainSlow},
                          {0.5f, nullptr},
                          {0.0f, SoundController::kTrainIdle},
                          {0.0f, nullptr}};
    for (const Step& step : steps) {
        const auto heard = Drive({step.speed});
        if (step.expected) {
            EXPECT_EQ(heard, std::vector<std::string>{step.expected}) << "at speed " << step.speed;
        } else {
            EXPECT_TRUE(heard.empty()) << "at speed " << step.speed << " started " << heard.front();
        }
    }
}

TEST_F(SoundControllerTest, BrakingFromSixtyHearsTheSqueakThenSlowThenIdle) {
    Drive(Ramp(0.0f, 60.0f, 1.0f));
    ASSERT_EQ(train(), SoundController::kTrainSpeed);
    sound().PlayBreakSound();
    Run(1);
    EXPECT_TRUE(sound().brakeSounding());
    EXPECT_EQ(train(), SoundController::kTrainSpeed) << "the brake never changes the train channel";

    const auto heard = Drive(Ramp(60.0f, 0.0f, -1.0f));
    EXPECT_EQ(heard, (std::vector<std::string>{SoundController::kTrainSlow, SoundController::kTrainIdle}));
    sound().StopBreakSound();
    EXPECT_FALSE(sound().brakeSounding());
}

TEST_F(SoundControllerTest, BrakingWhileSlowRestartsTheSlowSoundOnTheNextFrame) {
    Drive({30.0f});
    ASSERT_EQ(train(), SoundController::kTrainSlow);
    EXPECT_TRUE(Drive({30.0f, 30.0f}).empty());
    sound().PlayBreakSound();
    EXPECT_EQ(Drive({30.0f, 30.0f}), std::vector<std::string>{SoundController::kTrainSlow});
}

TEST_F(SoundControllerTest, ASecondLevelStartsWithTheFlagsTheFirstLeft) {
    Drive({30.0f}); // the first run ends while moving: crowdSnd stays true
    sound().playTrainCrowd();
    EXPECT_EQ(Drive({0.0f}), std::vector<std::string>{SoundController::kTrainIdle})
        << "idle replaces the crowd ambience on the first frame";
}

TEST_F(SoundControllerTest, HornSoundsWhileHeldAndStopsAtOnceOnRelease) {
    sound().StartHorn();
    RunFor(3.0); // longer than the horn's clip: it must loop
    EXPECT_TRUE(sound().hornSounding());
    sound().StopHorn();
    EXPECT_FALSE(sound().hornSounding());
    EXPECT_EQ(mixer().activeChannelCount(), 1) << "only the music should be left";
}

// The loudest moment a run can have: a crash at full speed with the horn held and the brake on,
// over the music, the level-failed jingle that follows and a click on its popup. Together they
// pass full scale; the mixer must duck them rather than cut the waveform square.
TEST_F(SoundControllerTest, TheLoudestMomentOfARunIsLimitedNotClipped) {
    Drive({60.0f});
    sound().StartHorn();
    sound().PlayBreakSound();
    sound().TrainCrash();
    sound().PlayLevelFailed();
    sound().OnButtonClick();
    std::vector<float> buffer(2 * 512);
    float peak = 0.0f;
    int longestFlatTop = 0;
    int run = 0;
    for (int block = 0; block < 2 * engine::kAudioSampleRate / 512; ++block) {
        mixer().Mix(buffer.data(), 512);
        for (std::size_t i = 0; i < buffer.size(); i += 2) {
            const float s = std::abs(buffer[i]);
            peak = std::max(peak, s);
            run = s >= 0.9999f ? run + 1 : 0;
            longestFlatTop = std::max(longestFlatTop, run);
        }
    }
    EXPECT_GT(peak, 0.5f);
    EXPECT_LE(peak, engine::kSoftLimitCeiling);
    EXPECT_LT(longestFlatTop, 8) << "the mix sits at full scale: clipped";
}

} // namespace
