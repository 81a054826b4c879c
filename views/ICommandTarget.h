#pragma once

// A view that handles menu and toolbar commands (identifiers in views/Resource.h). The main
// frame asks the active view first, then handles what is left itself.
class ICommandTarget {
public:
    virtual ~ICommandTarget() = default;
    // true when this target has a handler for the command; then enabled (and checked, for
    // commands shown with a check mark or radio dot) say how the command shows right now.
    virtual bool QueryCommand(int id, bool& enabled, bool& checked) const = 0;
    // true when the command was carried out here.
    virtual bool OnCommand(int id) = 0;
};
