// Name entry: its mode global.
#include "progress/names.h"

int name_mode = 0;

void name_init() { name_mode = 0; }
