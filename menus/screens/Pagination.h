/*
 * Declares a tab header, a page container and the component that joins them. Callers use the
 * component: they pass a page count and a builder to Render, then read or change the selection
 * through it. Header and content do not know each other, and what ties them together is position,
 * with tab i standing for page i.
 */
#pragma once
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class SceneObject;
}
namespace Platform::UI {
class RectTransform;
class Tab;
}

namespace Zephon::MenuLogic::Controls::Pagination {

// Handed to the builder once per page, with Index counting from 0 and PageRoot as the object to
// fill.
struct PageRenderData {
    int Index = 0;
    Platform::SceneObject* PageRoot = nullptr;
};

// The row of tabs, one per page, copied from the first.
class PaginationHeader : public Platform::Behaviour {
public:
    // Used as the width and height of a tab and as the step between tabs, so they sit edge to
    // edge.
    static constexpr float c_tabSize = 66.0f;
    void Fields(Platform::FieldVisitor& v) override;
    void Render(int tabCount);
    int SelectedTabIndex() const { return _selectedTabIndex; }
    // Out of range raises an argument-out-of-range error naming "value".
    void SetSelectedTabIndex(int value);
    const std::vector<Platform::Ref<Platform::UI::Tab>>& Tabs() const { return _tabs; }

private:
    Platform::UI::RectTransform* Root();
    Platform::Ref<Platform::UI::RectTransform> _root;
    Platform::Ref<Platform::UI::Tab> _firstTab;
    // Render does not reset this; it changes only through SetSelectedTabIndex.
    int _selectedTabIndex = 0;
    std::vector<Platform::Ref<Platform::UI::Tab>> _tabs;
};

// The pages, copied from the first.
class PaginationContent : public Platform::Behaviour {
public:
    void Fields(Platform::FieldVisitor& v) override;
    void Render(int pageCount, const std::function<void(const PageRenderData&)>& buildPageAction);
    const std::vector<Platform::Ref<Platform::SceneObject>>& Pages() const { return _pages; }

private:
    Platform::Ref<Platform::SceneObject> _firstPage;
    std::vector<Platform::Ref<Platform::SceneObject>> _pages;
};

// The entry point for callers. Without a header the selected index and the tab count read as 0,
// and setting the index does nothing.
class PaginationComponent : public Platform::Behaviour {
public:
    void Fields(Platform::FieldVisitor& v) override;
    void Render(int pageCount, const std::function<void(const PageRenderData&)>& buildPageAction);
    int SelectedIndex() const;
    void SetSelectedIndex(int value);
    int TabCount() const;
    Platform::SceneObject* SelectedPage() const;

private:
    Platform::Ref<PaginationHeader> _paginationHeader;
    Platform::Ref<PaginationContent> _paginationContent;
};

}  // namespace Zephon::MenuLogic::Controls::Pagination
