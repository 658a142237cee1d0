#pragma once
// The operations of the workstation configuration that change the list of environments rather
// than one field: a new environment and its default folders, the deletion that moves the
// following environments down, the default-parameter file "Configuration_repertoires.cfg" shared
// through the commons folder, and the preparation of a new environment's folders.

#include "U_ConfigRep.h"

#include <QString>
#include <QStringList>

class ConfigurationListe {
public:
    ConfigurationListe() = delete;

    static constexpr int NombreMaximum = 100;
    static constexpr const char* NomFichierDefaut = "Configuration_repertoires.cfg";

    // The configuration of a new environment Numero named Nom, its folders under the data root
    // (the programs folder only when given), the transfer folder of the source of local updates
    // when there is one.
    static TConfigRep NouvelleConfiguration(int Numero, const QString& Nom, const QString& RepProgrammes,
                                            const QString& RacineDonnees);
    // RacineDonnees followed by one "\" and the sub-folder.
    static QString CheminSousRacine(const QString& RacineDonnees, const QString& SousRepertoire);

    // Deletes environment Numero: every following environment moves down one place and the key of
    // the last number is erased.
    static void SupprimerEnvironnement(int Numero);

    // Writes the active section and the environments 0, 1 ... up to the first missing one, one
    // line each, into the file of the commons folder (CP1252, CR LF); answers the file's path.
    static QString EcrireParametrageDefaut(const QString& RepCommun);
    // Replaces every environment of the workstation by the lines of the file. The whole file is
    // read and checked first: a line that cannot be read raises EGestion naming the file and the
    // line, and nothing is changed.
    static void ReprendreParametrageDefaut(const QString& Fichier);

    // No file in the folder nor in its sub-folders (a missing folder holds none).
    static bool RepertoireSansFichier(const QString& Chemin);
    // Creates the folder and its parents, unless the text is empty or an address and a port.
    static void CreerRepertoire(const QString& Chemin);
    // Fills a commons folder that does not exist or holds no file from the model folder "Base"
    // of the reference programs folder (else of the reference commons folder); with no SQL
    // server the database models and their companion files of the reference commons are copied
    // too. Answers the files that could not be copied.
    static QStringList PreparerCommuns(const QString& RepCommun, const QString& SourceProgrammes,
                                       const QString& SourceCommuns, bool SansServeurSQL);
};
