/* Declares states numbered by macro and by literal, one an override, sharing a global. */
#define BASE 2
#define __NO_PRE_LINK__ 1
int t;
void go(int a) { t = a; }
#undef __NO_PRE_LINK__
state : BASE { go(t); }
override state : 0 { if (t) { int x; x = t; return; } }
state : 63 { t = "name"; }
