/*
 * Includes itself, because the target saves each input as main.c; SIZE comes from x.h.
 */
#include "x.h"
#include "main.c"
int f() { return SIZE; }
