#include "presentation/hud.h"

Hud::Hud() {}
Hud::~Hud() {}
void Hud::setup(int) {}
void Hud::prepareWinnerText(int) {}
void Hud::deleteWinnerText() {}
void Hud::drawFullWindow() {}
void Hud::drawSplitView(int) {}
void Hud::drawPlayerPanel(int, int16_t) {}
int16_t Hud::drawLabel(int, int16_t, int16_t) { return 0; }
int32_t Hud::drawLives(int16_t, int, int16_t) { return 20; }
int32_t Hud::drawMissiles(int, int16_t, int16_t) { return 0; }
void Hud::drawRadar(int) {}
