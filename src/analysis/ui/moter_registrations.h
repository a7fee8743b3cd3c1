#pragma once
// The registration of the ray-tracer results window (774, modeless; the request's argument is its start
// mode). Its plot settings are kept for the program's run; its "  M O T E R" button starts the ray tracer as
// the main window's command 14758 does, and "Close ZEFO++" closes the main window as the user would (the
// save question included) before the program ends with code -7.
namespace zefo {

class DialogRegistry;

void RegisterMoterPlotDialog(DialogRegistry& registry);

} // namespace zefo
