/*
 * Keeps menus as plain trees in memory: a CMenu owns a list of items, and an item may own a
 * further CMenu as its popup. Templates made of MenuSpec are registered by resource id in a table
 * guarded by a mutex, and LoadMenu copies one out and builds the tree through Fill. The other
 * methods address items either by position within this one menu or by command id, and most
 * searches by id descend into popups.
 */
#include "platform/ui/CMenu.h"

#include <map>
#include <mutex>

namespace {

std::map<UINT, std::vector<MenuSpec>>& MenuResources()
{
    static std::map<UINT, std::vector<MenuSpec>> resources;
    return resources;
}
std::mutex g_resourceMutex;

void Fill(CMenu& menu, const std::vector<MenuSpec>& specs)
{
    // A separator mark wins over everything else in the entry. An entry with an empty popup list
    // becomes an ordinary command with its id.
    for (const MenuSpec& s : specs) {
        if (s.separator) {
            menu.AppendMenu(MF_SEPARATOR);
        } else if (!s.popup.empty()) {
            auto sub = std::make_unique<CMenu>();
            sub->CreatePopupMenu();
            Fill(*sub, s.popup);
            menu.AppendMenu(MF_POPUP, std::move(sub), s.text);
        } else {
            menu.AppendMenu(MF_STRING, s.id, s.text);
        }
    }
}

} // namespace

void RegisterMenuResource(UINT resourceId, std::vector<MenuSpec> topLevel)
{
    std::lock_guard lock(g_resourceMutex);
    MenuResources()[resourceId] = std::move(topLevel);
}

BOOL CMenu::CreateMenu()
{
    if (m_created)
        return FALSE;
    m_created = true;
    return TRUE;
}

BOOL CMenu::CreatePopupMenu()
{
    return CreateMenu();
}

BOOL CMenu::LoadMenu(UINT resourceId)
{
    std::vector<MenuSpec> specs;
    {
        // The lock covers just the lookup and the copy, so the menu is built without holding it.
        std::lock_guard lock(g_resourceMutex);
        auto it = MenuResources().find(resourceId);
        // An unknown id leaves before DestroyMenu, so the current menu is kept.
        if (it == MenuResources().end())
            return FALSE;
        specs = it->second;
    }
    // CreateMenu refuses a menu that is already created, so the old one is ended first.
    DestroyMenu();
    CreateMenu();
    Fill(*this, specs);
    return TRUE;
}

BOOL CMenu::DestroyMenu()
{
    if (!m_created)
        return FALSE;
    // Popups are owned by their items and go with them, so pointers obtained from GetSubMenu are
    // dead after this.
    m_items.clear();
    m_created = false;
    return TRUE;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, const CString& text)
{
    // The largest UINT lies past any real position, which InsertMenu treats as the end. Without
    // MF_BYPOSITION it would be searched for as a command id.
    return InsertMenu(UINT(-1), flags | MF_BYPOSITION, id, text);
}

BOOL CMenu::AppendMenu(UINT flags, std::unique_ptr<CMenu> popup, const CString& text)
{
    Item item;
    item.text = text;
    // MF_POPUP is not stored; GetMenuState derives it from the popup pointer.
    item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    item.popup = std::move(popup);
    m_items.push_back(std::move(item));
    return TRUE;
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR id, const CString& text)
{
    Item item;
    item.separator = (flags & MF_SEPARATOR) != 0;
    item.id = item.separator ? 0 : UINT(id);
    item.text = text;
    item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    // The end is the fallback, both for a position out of range and for an id that is not found.
    size_t at = m_items.size();
    if ((flags & MF_BYPOSITION) != 0) {
        if (position < m_items.size())
            at = position;
    } else {
        for (size_t i = 0; i < m_items.size(); ++i) {
            // The id is sought among this menu's own commands, without going into popups.
            if (!m_items[i].separator && m_items[i].popup == nullptr && m_items[i].id == position) {
                at = i;
                break;
            }
        }
    }
    m_items.insert(m_items.begin() + long(at), std::move(item));
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT position, UINT flags)
{
    if ((flags & MF_BYPOSITION) != 0) {
        if (position >= m_items.size())
            return FALSE;
        // By position, an item with a popup is removed together with its whole submenu.
        m_items.erase(m_items.begin() + long(position));
        return TRUE;
    }
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].popup == nullptr && !m_items[i].separator && m_items[i].id == position) {
            m_items.erase(m_items.begin() + long(i));
            return TRUE;
        }
        // The flags lack MF_BYPOSITION here, so the search in the popup is by id too. It goes
        // depth first and ends at the first match.
        if (m_items[i].popup != nullptr && m_items[i].popup->DeleteMenu(position, flags))
            return TRUE;
    }
    return FALSE;
}

UINT CMenu::GetMenuItemID(int position) const
{
    if (position < 0 || size_t(position) >= m_items.size())
        return UINT(-1);
    const Item& item = m_items[size_t(position)];
    // A popup and a bad position both give UINT(-1), while a separator gives 0.
    if (item.popup != nullptr)
        return UINT(-1);
    return item.separator ? 0 : item.id;
}

CMenu* CMenu::GetSubMenu(int position) const
{
    if (position < 0 || size_t(position) >= m_items.size())
        return nullptr;
    // Null for an item without a popup. The item keeps ownership, so the caller must not delete
    // the result.
    return m_items[size_t(position)].popup.get();
}

CMenu::Item* CMenu::FindItem(UINT idOrPosition, UINT flags)
{
    if ((flags & MF_BYPOSITION) != 0)
        return idOrPosition < m_items.size() ? &m_items[idOrPosition] : nullptr;
    // Popup items are searched through but never match by id themselves; reaching one takes its
    // position. The pointer returned refers into the item vector, so it holds only until items are
    // added or removed.
    for (Item& item : m_items) {
        if (item.popup != nullptr) {
            if (Item* found = item.popup->FindItem(idOrPosition, flags))
                return found;
        } else if (!item.separator && item.id == idOrPosition) {
            return &item;
        }
    }
    return nullptr;
}

const CMenu::Item* CMenu::FindItem(UINT idOrPosition, UINT flags) const
{
    return const_cast<CMenu*>(this)->FindItem(idOrPosition, flags);
}

UINT CMenu::CheckMenuItem(UINT idOrPosition, UINT flags)
{
    Item* item = FindItem(idOrPosition, flags);
    if (item == nullptr)
        return UINT(-1);
    const UINT old = item->state & MF_CHECKED;
    // Just the check bit is replaced: a greyed item given MF_CHECKED ends up greyed and checked,
    // and 0 is returned as its old check state. Masking flags also keeps MF_BYPOSITION out of the
    // stored state.
    item->state = (item->state & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

UINT CMenu::EnableMenuItem(UINT idOrPosition, UINT flags)
{
    Item* item = FindItem(idOrPosition, flags);
    if (item == nullptr)
        return UINT(-1);
    const UINT old = item->state & (MF_GRAYED | MF_DISABLED);
    // Passing neither bit enables the item, since both are cleared first.
    item->state = (item->state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

UINT CMenu::GetMenuState(UINT idOrPosition, UINT flags) const
{
    const Item* item = FindItem(idOrPosition, flags);
    // UINT(-1) has every bit set, so callers need to compare with it before testing single flags.
    if (item == nullptr)
        return UINT(-1);
    return item->state | (item->separator ? MF_SEPARATOR : 0) | (item->popup != nullptr ? MF_POPUP : 0);
}

int CMenu::GetMenuString(UINT idOrPosition, CString& text, UINT flags) const
{
    const Item* item = FindItem(idOrPosition, flags);
    text = item != nullptr ? item->text : CString();
    // A length of 0 can mean either no such item or an item without text.
    return text.GetLength();
}
