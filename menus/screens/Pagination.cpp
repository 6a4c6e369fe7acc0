/*
 * Builds a paged view by cloning: the first tab and the first page serve as templates, and a
 * render makes one of each per page. PaginationComponent drives the pair: it has the header lay
 * out the tabs, has the content create the pages and call the caller's builder, links tab i to
 * page i and then selects the first tab. The selected index lives in the header alone, and the
 * component reads and sets it there. A new render removes the copies of the one before but keeps
 * both templates.
 */
#include "menus/screens/Pagination.h"

#include "platform/core/Exceptions.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/Instantiate.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widgets.h"

namespace Zephon::MenuLogic::Controls::Pagination {

// The cached root, the tab list and the selected index are not visited, as they are worked out at
// run time.
void PaginationHeader::Fields(Platform::FieldVisitor& v) { v("_firstTab", _firstTab); }

Platform::UI::RectTransform* PaginationHeader::Root() {
    // Looked up on first use and kept, so later renders skip the component search.
    if (!_root) _root = GetComponent<Platform::UI::RectTransform>();
    return _root.Get();
}

// Without a first tab it returns before touching anything, so the old tab list stays as it was.
void PaginationHeader::Render(int tabCount) {
    auto* first = _firstTab.Get();
    if (!first) return;
    // The root grows with the number of tabs: 3 tabs give a size of 198 by 66.
    if (auto* root = Root()) root->sizeDelta = Platform::Vector2(tabCount * c_tabSize, c_tabSize);
    // Tabs left from an earlier render go first, or they would pile up. The first is spared
    // because the copies are made from it.
    for (auto* tab : GetSceneObject()->GetComponentsInChildren<Platform::UI::Tab>(true))
        if (tab != first) Platform::Destroy(tab->GetSceneObject());
    _tabs.clear();
    auto* firstRect = first->GetComponent<Platform::UI::RectTransform>();
    // Tab 0 gets an offset of zero, so the row does not drift when it is rendered again. Tab 2
    // lands 132 to the right of this position.
    const Platform::Vector2 firstPosition = firstRect ? firstRect->anchoredPosition : Platform::Vector2(0.0f);
    for (int i = 0; i < tabCount; ++i) {
        Platform::UI::Tab* tab = first;
        if (i > 0) tab = Platform::Instantiate(first, GetTransform());
        if (!tab) continue;
        // One slot per tab along the header, left to right from the first.
        if (auto* rect = tab->GetComponent<Platform::UI::RectTransform>())
            rect->anchoredPosition = firstPosition + Platform::Vector2(static_cast<float>(i) * c_tabSize, 0.0f);
        tab->GetSceneObject()->SetName("Tab" + std::to_string(i));
        tab->SetIsOn(false);
        _tabs.emplace_back(tab);
    }
}

void PaginationHeader::SetSelectedTabIndex(int value) {
    // The check comes before any change, so a refused value leaves the selection as it was. With
    // no tabs every value is refused.
    if (value < 0 || value >= static_cast<int>(_tabs.size()))
        throw Platform::ArgumentOutOfRangeException("value");
    _selectedTabIndex = value;
    for (size_t i = 0; i < _tabs.size(); ++i)
        if (auto* tab = _tabs[i].Get()) tab->SetIsOn(static_cast<int>(i) == value);
}

void PaginationContent::Fields(Platform::FieldVisitor& v) { v("_firstPage", _firstPage); }

void PaginationContent::Render(int pageCount, const std::function<void(const PageRenderData&)>& buildPageAction) {
    auto* first = _firstPage.Get();
    if (!first) return;
    Platform::Transform* root = GetTransform();
    // Counts down so that removing a child cannot shift the indices still to be visited. Every
    // direct child except the first page goes, whether or not it was made here.
    for (int i = root->ChildCount() - 1; i >= 0; --i) {
        Platform::SceneObject* child = root->GetChild(i)->GetSceneObject();
        if (child != first) Platform::Destroy(child);
    }
    _pages.clear();
    for (int i = 0; i < pageCount; ++i) {
        // Page 0 is the template itself, so the builder fills it in place, and later copies are
        // taken from it after that.
        Platform::SceneObject* page = i == 0 ? first : Platform::Instantiate(first, root);
        if (!page) continue;
        _pages.emplace_back(page);
        if (buildPageAction) buildPageAction(PageRenderData{i, page});
    }
}

void PaginationComponent::Fields(Platform::FieldVisitor& v) {
    v("_paginationHeader", _paginationHeader);
    v("_paginationContent", _paginationContent);
}

// Expects at least one page, since it ends by selecting index 0. While the builder runs, the
// selected index is still that of the previous render.
void PaginationComponent::Render(int pageCount, const std::function<void(const PageRenderData&)>& buildPageAction) {
    auto* header = _paginationHeader.Get();
    auto* content = _paginationContent.Get();
    if (!header || !content) return;
    header->Render(pageCount);
    content->Render(pageCount, buildPageAction);
    const auto& tabs = header->Tabs();
    const auto& pages = content->Pages();
    // Stops at the shorter list, so a tab without a page is left unlinked. The links are made
    // before the selection, so tab 0 has its page when it is switched on.
    for (size_t i = 0; i < tabs.size() && i < pages.size(); ++i)
        if (auto* tab = tabs[i].Get()) tab->targetContent = pages[i].Get();
    header->SetSelectedTabIndex(0);
}

int PaginationComponent::SelectedIndex() const {
    auto* header = _paginationHeader.Get();
    return header ? header->SelectedTabIndex() : 0;
}

void PaginationComponent::SetSelectedIndex(int value) {
    if (auto* header = _paginationHeader.Get()) header->SetSelectedTabIndex(value);
}

int PaginationComponent::TabCount() const {
    auto* header = _paginationHeader.Get();
    return header ? static_cast<int>(header->Tabs().size()) : 0;
}

Platform::SceneObject* PaginationComponent::SelectedPage() const {
    auto* content = _paginationContent.Get();
    const int index = SelectedIndex();
    // The index comes from the header and the list from the content, so the range is checked here
    // before the two are combined.
    if (!content || index < 0 || index >= static_cast<int>(content->Pages().size())) return nullptr;
    return content->Pages()[index].Get();
}

VELKORIA_COMPONENT(Zephon::MenuLogic::Controls::Pagination::PaginationHeader);
VELKORIA_COMPONENT(Zephon::MenuLogic::Controls::Pagination::PaginationContent);
VELKORIA_COMPONENT(Zephon::MenuLogic::Controls::Pagination::PaginationComponent);

}  // namespace Zephon::MenuLogic::Controls::Pagination
