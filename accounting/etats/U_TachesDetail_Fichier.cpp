// What the detail tasks share: the statements context read from Param, the template copied to
// the dossier's detail file, and the registration of the tasks by name.
#include "U_TachesDetail.h"

#include "CheminWindows.h"
#include "EGestion.h"
#include "U_DataModuleBDDPlaq.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_UtilsGestion_Parametrage.h"

#include <QFile>

// Cuts Param at its first ";" and trims both halves. "2023;" and "2023" give the same result: year
// 2023 and a DateCloture left as TContexteEtat sets it, because the date may be absent. A date
// that is present but unreadable is refused.
TContexteEtat LireContexteEtat(const QString& Param)
{
    const qsizetype separateur = Param.indexOf(u';');
    const QString millesime = (separateur < 0 ? Param : Param.left(separateur)).trimmed();
    const QString date = separateur < 0 ? QString() : Param.mid(separateur + 1).trimmed();
    TContexteEtat contexte;
    bool entier = false;
    contexte.Millesime = millesime.toInt(&entier);
    // The order of the tests matters: TryStrToDate also fills contexte.DateCloture, and it runs
    // only once the year is valid and the date is not empty. "abc" fails on entier, "0" and "-1"
    // on the sign test.
    if (!entier || contexte.Millesime <= 0 || (!date.isEmpty() && !TryStrToDate(date, contexte.DateCloture)))
        throw EGestion(QStringLiteral("Aucun document d'états ouvert : le paramètre \"%1\" ne donne pas le millésime "
                                      "et la date de clôture (millésime;date).")
                           .arg(Param));
    return contexte;
}

// Returns the path of a fresh copy of the template, so what an earlier run wrote under the same
// name and year is lost. Nom "X" with Millesime 2023 looks for "X.det" and gives "X_2023.det" in
// the dossier's folder.
QString PreparerFichierDetail(const QString& Nom, int Millesime, bool AvecChemin)
{
    const QString fichier = Nom + QStringLiteral(".det");
    QString source = CheminWindows::Joindre(DataModuleBDDPlaq().RepertoireEtatsPersonnels(), fichier);
    // A personal template wins over the one in the year's folder. From here source holds the
    // second path, which is therefore the one the error message quotes.
    if (!QFile::exists(source))
        source = CheminWindows::Joindre(CheminWindows::Joindre(ParametrageCommun().RepEtat, QString::number(Millesime)), fichier);
    if (!QFile::exists(source))
        throw EGestion(AvecChemin ? QStringLiteral("Etat \"%1\": Fichier \"%2\" non trouvé !").arg(Nom, source)
                                  : QStringLiteral("Etat \"%1\": Fichier non trouvé !").arg(Nom));
    const QString destination =
        CheminWindows::Joindre(RepertoireDossier(), QStringLiteral("%1_%2.det").arg(Nom, QString::number(Millesime)));
    // QFile::copy refuses to overwrite, so the old copy has to go first. If the copy then fails,
    // the dossier is left without this file.
    if (QFile::exists(destination) && !QFile::remove(destination))
        throw EGestion(QStringLiteral("Impossible de supprimer le fichier \"%1\" !").arg(destination));
    if (!QFile::copy(source, destination))
        throw EGestion(QStringLiteral("Impossible de créer le fichier \"%1\" !").arg(destination));
    return destination;
}

// Ties each task class to the text it is asked for by. The text is separate from the C++ name, so
// renaming a class must leave its string alone. The statement tool calls this before it opens the
// firm.
void EnregistrerTachesDetail()
{
    EnregistrerClasseExecuter<TRecupAnnexeCCA>(QStringLiteral("TRecupAnnexeCCA"));
    EnregistrerClasseExecuter<TRecupAnnexePCA>(QStringLiteral("TRecupAnnexePCA"));
    EnregistrerClasseExecuter<TRecupAnnexeCAP>(QStringLiteral("TRecupAnnexeCAP"));
    EnregistrerClasseExecuter<TRecupAnnexePAR>(QStringLiteral("TRecupAnnexePAR"));
    EnregistrerClasseExecuter<TRecup2053Detail>(QStringLiteral("TRecup2053Detail"));
    EnregistrerClasseExecuter<TRecup2053Soldes>(QStringLiteral("TRecup2053Soldes"));
    EnregistrerClasseExecuter<TValid2079CICE1>(QStringLiteral("TValid2079CICE1"));
    EnregistrerClasseExecuter<TValid2079CICE2>(QStringLiteral("TValid2079CICE2"));
    EnregistrerClasseExecuter<TValid2079CICE3>(QStringLiteral("TValid2079CICE3"));
    EnregistrerClasseExecuter<TValid2079CICE4>(QStringLiteral("TValid2079CICE4"));
    EnregistrerClasseExecuter<TRecup2035ADet1>(QStringLiteral("TRecup2035ADet1"));
    EnregistrerClasseExecuter<TRecup2035ADet2>(QStringLiteral("TRecup2035ADet2"));
    EnregistrerClasseExecuter<TRecup2035BDet1>(QStringLiteral("TRecup2035BDet1"));
    EnregistrerClasseExecuter<TRecup2035BDet2>(QStringLiteral("TRecup2035BDet2"));
    EnregistrerClasseExecuter<TValid2079CIOP1>(QStringLiteral("TValid2079CIOP1"));
    EnregistrerClasseExecuter<TValid2079CIOP2>(QStringLiteral("TValid2079CIOP2"));
}
