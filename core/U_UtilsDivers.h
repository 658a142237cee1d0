#pragma once
// Start-up of the program's settings.
//
// The program's entry point starts the core services in this order:
//     ZUBLog::Initialiser();
//     ZUBParametre::Initialiser(argc, argv);
//     InitialiserUtilsDivers();
// and ends them with ZUBParametre::Finaliser() and ZUBLog::Finaliser().

// The rich-text components set to French, then InitialiserDemarrage.
void InitialiserUtilsDivers();

// Creates the error report in the user's temporary folder, identifies the
// program in it, sets the trace from /TRACER or the registry value "Tracer",
// loads the visual styles (unless /THEME-) and the macro script, and sets the
// forced background colour from /COULEUR. A /COULEUR value that is not an
// integer raises EConvertError, which stops the start.
void InitialiserDemarrage();

// "Compilé avec les directives suivantes : " and the program's build options.
void SignalerDirectivesCompilation();
