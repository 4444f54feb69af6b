/*
 * Answers screen-size and cursor queries through Qt, preferring the mouse position last noted in
 * the UI runtime.
 */
#include "platform/ui/screen.h"

#include "platform/ui/ui_runtime.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

int GetSystemMetrics(int index)
{
    // Qt knows no screens until an application object exists, so one is made here if needed.
    uirt::EnsureApplication();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return 0;
    switch (index) {
    case SM_CXSCREEN: return screen->geometry().width();
    case SM_CYSCREEN: return screen->geometry().height();
    case SM_CXFULLSCREEN: return screen->availableGeometry().width();
    case SM_CYFULLSCREEN: return screen->availableGeometry().height();
    default: return 0;
    }
}

BOOL GetCursorPos(LPPOINT point)
{
    if (point == nullptr)
        return FALSE;
    QPoint p;
    // Qt is asked only while no mouse position has been noted yet.
    if (!uirt::LastMousePos(&p))
        p = QCursor::pos();
    point->x = p.x();
    point->y = p.y();
    return TRUE;
}
