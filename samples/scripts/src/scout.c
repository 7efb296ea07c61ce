// A scout with a mistake: it assigns to a variable it never declared.
#include "tactics.h"

state : STATE_START
{
  range = 10;
}
