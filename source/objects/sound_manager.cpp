/*
 * Forwards each sound call to one shared layer, if set, and ignores it in the result, so a layer
 * can observe calls but not alter what callers receive.
 */
#include "objects/sound_manager.h"

namespace {

Audio_Layer* Current_Audio_Layer = nullptr;

}  // namespace

// The layer is never deleted here, so it must outlive its installation.
Audio_Layer* Set_Audio_Layer(Audio_Layer* layer) {
    Audio_Layer* previous = Current_Audio_Layer;
    Current_Audio_Layer = layer;
    return previous;
}

Sound_Emitter* Sound_Manager::Create_Sound(const char* wave_file, int flag) {
    if (Current_Audio_Layer) Current_Audio_Layer->Create(wave_file, flag);
    return nullptr;
}

bool Sound_Manager::Play(Sound_Emitter* sound) {
    if (Current_Audio_Layer) Current_Audio_Layer->Play(sound);
    return true;
}

void Sound_Manager::Stop(Sound_Emitter* sound) {
    if (Current_Audio_Layer) Current_Audio_Layer->Stop(sound);
}

void Sound_Manager::Send_Command(int code) {
    if (Current_Audio_Layer) Current_Audio_Layer->Command(code, 0);
}
