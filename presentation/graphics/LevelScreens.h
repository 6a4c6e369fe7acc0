#pragma once
// The screens of a level that the graphics controller opens. The pause menu comes with the
// menus library, which implements this on its component in the mapping template.
namespace Zephon::Graphics {

class IPauseMenu {
public:
    virtual ~IPauseMenu() = default;
    virtual bool IsShown() const = 0;
    virtual void Show() = 0;
    virtual void ShowPauseButton(bool show) = 0;
};

}  // namespace Zephon::Graphics
