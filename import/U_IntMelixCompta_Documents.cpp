// Document links of imported entries: a "G" sub-record names a document to file in the dossier's
// document store and to link to the entry or to its last line. The store is reached through the
// client platform or, in client-access mode, through the web portal; neither road is part of this
// program yet. For a firm without the platform the records do nothing, as they always did; where
// the platform or the portal would have filed the document, the report says that it was not, so
// no document goes missing in silence.

#include "U_IntMelixCompta.h"

#include "U_UtilsGestion_Parametrage.h"

#include <QFileInfo>

namespace {

const QString EnregG = QStringLiteral("COMPTA_ENREG_TYPE_G");

}   // namespace

void TImportationComptaMelix::PremierPassageGED()
{
    PremierPassGed = false;
    // The platform's document-store wrapper cannot be made here: its connection fails, as the
    // platform reports it, and every later "G" record of the file is left alone.
    if (CabinetAvecUqaClient())
        ListeErr.Add(QStringLiteral("LIAISON GED : \"%1\"")
                         .arg(QStringLiteral("La GED de la plateforme client n'est pas accessible.")));
}

void TImportationComptaMelix::ImporterLienGED(const QString& Ligne, IGenererEcriture& Generateur)
{
    SignalerDocumentNonClasse(Ligne, Generateur.Ecriture());
}

void TImportationComptaMelix::ImporterLienGEDHisto(const QString& Ligne, IGenererEcritureHisto& Generateur)
{
    SignalerDocumentNonClasse(Ligne, Generateur.LireEcritureHisto());
}

// Reached only when a document store was announced (client-access mode): the document stays
// where it is and the entry is imported without its link.
void TImportationComptaMelix::SignalerDocumentNonClasse(const QString& Ligne, const TEcriture& Ecriture)
{
    QString chemin;
    ExtraireChamp(Ligne, QStringLiteral("ING_PIECE"), chemin, true, EnregG);
    ListeErr.Add(QStringLiteral("Liaison GED : Fichier \"%1\" non envoyé dans la GED, sur l'écriture du journal %2 : "
                                "aucune GED n'est accessible.")
                     .arg(QFileInfo(chemin.trimmed().replace(u'\\', u'/')).completeBaseName(), Ecriture.JNL_CODE));
}
