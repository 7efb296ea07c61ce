// Shared numbers of the sample scripts.
#define STATE_START 0
#define STATE_PATROL 2
#define MAX_ALERT 5
#ifdef HARD_MODE
#define ALERT_STEP 2
#endif
#ifndef HARD_MODE
#define ALERT_STEP 1
#endif

// Built-in functions of the game.
float qm_sin(float a);
int qm_rand();

// The squad module's functions.
int squad_alert(int level);
void squad_report(string who);
