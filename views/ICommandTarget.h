#pragma once

class CommandSet;

// A part of Vel that carries out menu and toolbar commands (identifiers in views/Resource.h):
// a view, the main window or the application. The main window's actions go to the active
// view's set first, then to its own, then to the application's.
class ICommandTarget {
public:
    virtual ~ICommandTarget() = default;
    virtual CommandSet& GetCommands() = 0;
};
