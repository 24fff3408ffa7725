#include "scenes/popups.h"

#include "scenes/button_targets.h"
#include "scenes/ui_layout.h"

void BuildGameplayPopups(UiBuilder& ui) {
    LayoutWiring wiring;
    wiring.targets = GameplayButtonTargets();
    BuildUiLayout(ui, ReadContentUiLayout("popups.json"), wiring);
}
