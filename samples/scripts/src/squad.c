// The squad: keeps the shared alert level within its bounds.
#include "tactics.h"

int reports;

int squad_alert(int level)
{
  if (level > MAX_ALERT) return MAX_ALERT;
  return level;
}

void squad_report(string who)
{
  reports++;
}
