// The timing thread's body: the [rti] rates from the settings file, then the loop.
#include "host/rti_timer.h"
#include "host/shell.h"

void RtiTimer::run() {
    // Read in this order; a negative value is kept as its 32-bit pattern.
    const int time = readSettingInt("rti", "rate_of_time", 100);
    const int vsync = readSettingInt("rti", "rate_of_Vsync", 16);
    const int hsync = readSettingInt("rti", "rate_of_Hsync", 150);
    setRates(uint32_t(time), uint32_t(vsync), uint32_t(hsync));
    loop();
}
