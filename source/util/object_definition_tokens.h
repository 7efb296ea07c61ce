// The groups of the object definition keywords (*.stf) that both the unit's reader and the
// exporter's compiler act on: the detection values of a "Detection" section and the sound
// entries of a "Sound_File" section.
#pragma once

#include "util/keyword_table.h"

// The detection values in their order in a unit: IR/UV, Radar, Heat, Ultrasonic, Motion,
// Magnetic.
constexpr int OBJECT_DETECTION_COUNT = 6;
// The index of a detection keyword's value, or -1 for any other token.
int Object_Detection_Index(Keyword_Token token);
// "Damages", "Destruction", "Motor", "Steps" and "Wheels": the entries that name a sound.
bool Is_Object_Sound_Token(Keyword_Token token);

// The one tokenizer of the object definition keywords.
const Keyword_Table& Object_Keyword_Table();
