// Compiled with debug information: statements carry their lines, those of an include file
// its module number.
int a;
#include "step.h"
void run()
{
  a = 1; a = 2;
  step();
}
