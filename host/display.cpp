// The display's portable part: the picture sources, blending and conversion.
#include "host/display.h"

constinit Display display;
