// An include file and conditionals around it.
#include "limits.h"
#ifndef LIMITS_H
int never;
#endif
#ifdef LIMITS_H
int height;
#endif

int clamp(int v)
{
  if (v > MAX_HEIGHT) return MAX_HEIGHT;
  return v;
}
