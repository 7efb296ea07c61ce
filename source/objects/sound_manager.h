// The sound interface of units, weapons and projectiles. There is no audio behind it: creating a
// sound answers null, playing answers true, stopping does nothing, and every holder of a sound
// therefore holds null and treats it as silence. The operations look at no manager object (the
// game's global manager is never made), so they are static.
//
// An audio layer, when one is installed, hears every call; nothing in the programs installs
// one. Tests install a recorder to see which sounds would be made and played.
#pragma once

#include "objects/sound_emitter.h"

class Audio_Layer {
public:
    virtual ~Audio_Layer() = default;
    virtual void Create(const char* wave_file, int flag) = 0;
    virtual void Play(Sound_Emitter* sound) = 0;
    virtual void Stop(Sound_Emitter* sound) = 0;
    // The command entry: a code and its argument.
    virtual void Command(int code, int argument) = 0;
};

// Installs the layer that hears the calls (null: none, the start state); answers the previous.
Audio_Layer* Set_Audio_Layer(Audio_Layer* layer);

class Sound_Manager {
public:
    // A sound of the wave file ("laserhit.wav"); flag is the owner's user-controlled byte or 0.
    // Always null.
    static Sound_Emitter* Create_Sound(const char* wave_file, int flag);
    // Always true.
    static bool Play(Sound_Emitter* sound);
    static void Stop(Sound_Emitter* sound);
    // Hands (code, 0) to the audio layer's command entry; 4 restores the user's own unit.
    static void Send_Command(int code);
};
