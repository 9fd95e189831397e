// The about box: the program's name, versions, maker and description, and
// links to the maker's web page and the support address.
#pragma once

#include "platform/Forms.h"

namespace vel {

class TFormFrameAboutBox : public TForm {
public:
    explicit TFormFrameAboutBox(TComponent* AOwner);
};

extern TFormFrameAboutBox* FormFrameAboutBox;

} // namespace vel
