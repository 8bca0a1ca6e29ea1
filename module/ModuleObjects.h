#pragma once

// The module-wide objects' lifetime, shared by the library the ERP loads and
// the station program.
namespace modulo {

// The application object and the module-wide objects, in creation order (the
// search dialogs, F_Erro, DataModule_Library); a second call does nothing.
void startup();
// Forms still open, the module-wide objects, the application object.
void shutdown();
void createModuleObjects();
void destroyModuleObjects(); // in creation order, each reference nulled first
// Every error that escapes an event handler of the module's windows goes to
// the error dialog.
void routeErrorsToDialog();

} // namespace modulo
