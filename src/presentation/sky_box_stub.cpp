// Stand-in until the sky box drawing lands.
#include "presentation/sky_box.h"

SkyBox::~SkyBox() = default;
void SkyBox::loadDefault() {}
void SkyBox::buildList() {}
void SkyBox::draw() {}
