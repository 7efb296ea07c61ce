// A tank: patrols, raises the squad's alert now and then.
#include "tactics.h"

int alert;
float sway;

state : STATE_START
{
  alert = 0;
  sway = 0.0;
}

state : STATE_PATROL
{
  int next;
  sway = sway + 0.25;
  sway = qm_sin(sway);
  if (qm_rand() > 16000)
  {
    next = alert + ALERT_STEP;
    alert = squad_alert(next);
  }
  squad_report("tank");
}
