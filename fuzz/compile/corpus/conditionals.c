/*
 * Nests two conditionals; the fuzz target defines FUZZ, so the outer one holds.
 */
#ifdef FUZZ
int a;
#ifndef B
state : 2 { a = "s"; }
#endif
#endif
#endif
