// The program's one application object; the platform's main() runs it.
#include "main_app.h"

CMainApp theApp;
