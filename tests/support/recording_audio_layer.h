// The recording stand-in for the audio layer: installed for one test, it keeps every call the
// sound manager hands on (sounds created by name, played, stopped, commands), one line each, in
// the order they came.
#pragma once

#include <string>
#include <vector>

#include "objects/sound_manager.h"

namespace test_support {

class Recording_Audio_Layer : public Audio_Layer {
public:
    Recording_Audio_Layer() { previous = Set_Audio_Layer(this); }
    ~Recording_Audio_Layer() override { Set_Audio_Layer(previous); }
    Recording_Audio_Layer(const Recording_Audio_Layer&) = delete;
    Recording_Audio_Layer& operator=(const Recording_Audio_Layer&) = delete;

    void Create(const char* wave_file, int flag) override {
        calls.push_back("create " + std::string(wave_file ? wave_file : "(null)") + " " +
                        std::to_string(flag));
    }
    void Play(Sound_Emitter* sound) override { calls.push_back("play " + Name_Of(sound)); }
    void Stop(Sound_Emitter* sound) override { calls.push_back("stop " + Name_Of(sound)); }
    void Command(int code, int argument) override {
        calls.push_back("command " + std::to_string(code) + " " + std::to_string(argument));
    }

    std::vector<std::string> calls;

private:
    static std::string Name_Of(const Sound_Emitter* sound) {
        if (!sound) return "(none)";
        return sound->Name ? sound->Name : "(unnamed)";
    }
    Audio_Layer* previous = nullptr;
};

}  // namespace test_support
