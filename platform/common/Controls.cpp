// What controls do the same on every back end.
#include "platform/Controls.h"

#include "platform/Docking.h"
#include "platform/common/BackEnd.h"

namespace vel {

void DockChildren(const TControl& Parent, const std::vector<TControl*>& Children) {
    std::vector<TDockSlot> slots;
    slots.reserve(Children.size());
    for (const TControl* c : Children) {
        slots.push_back({c->Align(), c->Visible(), c->Left(), c->Top(), c->Width(), c->Height()});
    }
    for (const TDockPlace& p : DockPlaces(Parent.ClientRect(), slots)) {
        Children[p.Index]->SetBounds(p.Left, p.Top, p.Width, p.Height);
    }
}

} // namespace vel
