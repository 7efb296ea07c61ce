// The particle routines: how particles move over their life and how they are drawn through a
// view (Camera::Set_Texture, the write pointer, Camera::Emit_Polygon). Drifting particles move by
// their velocity and are drawn as squares facing the camera; still particles stand; chain
// particles drift and are drawn as a band from the particle before them, so that a trail (the
// rail gun's, an emitter's) reads as one ribbon. The look (texture, render flags, a colour blended
// from birth to death, the width) comes from the particle's type; a local-space particle is
// placed by its emitter's owner and is not drawn once its emitter is gone.
//
// The programs never install the routines (their particles stay inert); the effects set-up of a
// game or a test does.
#pragma once

#include "objects/particle.h"

extern const Particle_Routine Drifting_Particle_Routine;
extern const Particle_Routine Still_Particle_Routine;
extern const Particle_Routine Chain_Particle_Routine;

// Render kind 0 (and its variant) drifts, kind 1 (and its variant) is a chain, the still entry
// stands; kinds 2 and 3 have no routine.
void Install_Particle_Routines();
