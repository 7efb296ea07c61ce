// Landshaper as a program: the start-up that reads "lndshapr.cfg", sets the data directories,
// opens the main window with its device and makes the three views; the busy frame loop that
// runs the current view once a frame and takes at most one window message; and the shutdown
// that releases everything in a fixed order, the object pools last.
#pragma once

// What a run left behind, for those who check a whole session (tests).
struct Landshaper_Run_Report {
    bool Started = false;  // the start-up completed
    long long Frames = 0;  // frames the loop ran
    // Pooled objects still alive when the pools were destroyed (leaked references).
    int Pooled_Objects_Left = 0;
};

// The start-up steps in their order; false once one has failed (its message has been shown).
bool Landshaper_Start_Up();
// Runs frames until the quit message; answers the number of frames run.
long long Landshaper_Frame_Loop();
// Releases what the start-up made, whether it completed or stopped part way; answers the
// number of pooled objects still alive when the pools went.
int Landshaper_Shut_Down();

// The whole program over an installed user-interface backend: the exit status, 0 after a
// normal quit and 1 when the start-up failed.
int Landshaper_Run(Landshaper_Run_Report* report = nullptr);
