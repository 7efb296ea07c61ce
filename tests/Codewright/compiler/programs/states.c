// States, an override and a state number from a definition.
#define WAKE 3
int ticks;

state : 0 { ticks = 0; }
state : WAKE { ticks++; return; }
override state : 63 { int t; t = ticks; }
