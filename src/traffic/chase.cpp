// Chase mode: start-up state of its globals and the rival record.
#include "traffic/chase.h"

Rival rival;

int chase_side = 0;
int chase_stage = 0;
int chase_rams = 0;
double chase_cd = 0;
int chase_over = 0;
double chase_bump = 0;
double heli_t = 0;

void chase_init() {
    chase_side = 0;
    chase_stage = 0;
    chase_rams = 0;
    chase_cd = 0;
    chase_over = 0;
    chase_bump = 0;
    heli_t = 0;
}
