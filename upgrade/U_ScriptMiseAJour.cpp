// Readers of the upgrade script and of the data file.
#include "U_ScriptMiseAJour.h"

#include "CheminWindows.h"
#include "CodePage.h"
#include "EGestion.h"
#include "SysUtils.h"
#include "U_ZUBAdaptationSQL.h"
#include "U_ZUBValSQL.h"

#include <QFile>
#include <QRegularExpression>

QString NomSectionScript(const QString& NomBase)
{
    // "d_paie01" gives "D_PAIE" and "C_PLAQ07" gives "C_PLAQ"; only the exact name "C_PLAQMT" is
    // kept out of its family.
    const QString nom = NomBase.toUpper();
    if (nom.startsWith(QLatin1String("C_PLAQ")) && nom != QLatin1String("C_PLAQMT"))
        return QStringLiteral("C_PLAQ");
    if (nom.startsWith(QLatin1String("D_PAIE")))
        return QStringLiteral("D_PAIE");
    return nom;
}

QStringList LireLignesAnsi(const QString& Fichier)
{
    QFile fichier(CheminWindows::VersLocal(Fichier));
    if (!fichier.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Lecture du fichier \"%1\" impossible : %2").arg(Fichier, fichier.errorString()));
    const QString texte = CodePage::DecoderAnsi(fichier.readAll());
    // "\r\n" comes first in the alternation: otherwise each Windows line end would count as two
    // breaks and add an empty line.
    QStringList lignes = texte.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // A final line break leaves one empty element after it, which is no line of the file; empty
    // lines before it are kept.
    if (!lignes.isEmpty() && lignes.last().isEmpty())
        lignes.removeLast();
    for (QString& ligne : lignes)
        ligne = Trim(ligne);
    return lignes;
}

int DerniereVersionScript(const QStringList& Lignes, const QString& NomSection)
{
    const QString cle = NomSection.toUpper() + u'=';
    for (const QString& ligne : Lignes) {
        QString compacte = ligne;
        // "D_PAIE = 112" becomes "D_PAIE=112" and gives 112. The first line that matches decides,
        // so a later declaration of the same section is not read.
        compacte.remove(u' ').remove(u'\t');
        compacte = compacte.toUpper();
        if (!compacte.contains(cle))
            continue;
        const QString valeur = compacte.mid(compacte.indexOf(u'=') + 1).left(255);
        return StrToInt(valeur);
    }
    throw EGestion(QStringLiteral("Fichier script de mise à jour corrompu !"));
}

QStringList EtapesJamaisExecutees(const QStringList& Lignes, int DerniereVersion)
{
    QStringList jamais;
    QString section;
    for (const QString& ligne : Lignes) {
        // The current section is the last "#" line met; "#12" reads as 12, and lines before the
        // first header count as version 0.
        if (ligne.startsWith(u'#')) {
            section = ligne;
            continue;
        }
        // Compared in its rewritten form, so "EXE = TCompacterDatabase" is recognised too, while
        // the line reported is the one of the file.
        const QString commande = RecrireLigneCommande(ligne);
        if (commande.compare(QLatin1String("EXE=TCompacterDatabase"), Qt::CaseInsensitive) == 0 &&
            section.mid(1).toInt() != DerniereVersion)
            jamais << section + QStringLiteral(" : ") + ligne;
    }
    return jamais;
}

QString RecrireLigneCommande(const QString& Ligne)
{
    QString ligne = Ligne;
    // One blank goes on each side: "A = 1" becomes "A=1", but "A  =  1" becomes "A = 1".
    ligne.replace(QLatin1String(" ="), QLatin1String("="));
    ligne.replace(QLatin1String("= "), QLatin1String("="));
    ZUBAdaptationSQL::RemplacerConditionNull(ligne);
    return ligne;
}

QString ExtraireChamp(QString& Texte)
{
    // "A;B;C" returns "A" and leaves "B;C". The last field empties Texte, so a caller that loops
    // until Texte is empty does not see an empty field after a final ";".
    const qsizetype separateur = Texte.indexOf(u';');
    QString champ;
    if (separateur < 0) {
        champ = Texte;
        Texte.clear();
    } else {
        champ = Texte.left(separateur);
        Texte.remove(0, separateur + 1);
    }
    return champ;
}

namespace {

struct TTableRenommee {
    const char* NomBase;
    const char* AncienNomTable;
    const char* NouveauNomTable;
    bool Prefixe;  // the row applies to every base whose name begins with NomBase
};

const TTableRenommee TablesRenommees[] = {
    {"D_COMPTA", "PARAMETRE", "PARAMETRE_COMPTA", false},
    {"D_PAIE", "PARAMETRE", "PARAMETRE_PAIE", true},
};

} // namespace

QString RemplacerTableRenommee(const QString& Commande, QChar Separateur, const QString& Base,
                               const std::function<bool(const QString&)>& TableExiste)
{
    // A renaming command has to keep the old name, which is the table it acts on.
    if (Commande.contains(QLatin1String("RENOMMER_TABLE")))
        return Commande;
    const QString base = Base.toUpper();
    for (const TTableRenommee& ligne : TablesRenommees) {
        const QString nomBase = QString::fromLatin1(ligne.NomBase);
        if (ligne.Prefixe ? !base.startsWith(nomBase) : base != nomBase)
            continue;
        const QString nouvelle = QString::fromLatin1(ligne.NouveauNomTable);
        // The separators keep longer names out: between blanks, " PARAMETRE " is not found in "
        // PARAMETRE_PAIE ". For base "D_PAIE01", "UPDATE PARAMETRE SET X=1" becomes "UPDATE
        // PARAMETRE_PAIE SET X=1" once that table exists.
        const QString ancien = Separateur + QString::fromLatin1(ligne.AncienNomTable) + Separateur;
        if (!Commande.contains(ancien) || !TableExiste(nouvelle))
            continue;
        QString resultat = Commande;
        const qsizetype position = resultat.indexOf(ancien, 0, Qt::CaseInsensitive);
        resultat.replace(position, ancien.size(), Separateur + nouvelle + Separateur);
        return resultat;
    }
    return Commande;
}

TSectionDonnees LireSectionDonnees(const QStringList& LignesFichier, const QString& Table)
{
    TSectionDonnees section;
    const QString entete = u'@' + Table;
    qsizetype i = 0;
    // The search stops at the first header of that name; a second section for the same table is
    // not read.
    while (i < LignesFichier.size() && LignesFichier[i].toUpper() != entete)
        ++i;
    if (i >= LignesFichier.size())
        return section;
    section.Trouvee = true;
    ++i;
    // The line after the header is a comment for the writer; a header there ends the section.
    if (i < LignesFichier.size() && LignesFichier[i].startsWith(u'@'))
        return section;
    // Skips the comment line without looking at it. When the header is the last line of the file,
    // the loop below does not run and the section is found but empty.
    ++i;
    bool champsLus = false;
    for (; i < LignesFichier.size(); ++i) {
        const QString& ligne = LignesFichier[i];
        if (ligne.isEmpty() || ligne.startsWith(u';'))
            continue;
        if (ligne.startsWith(u'@'))
            break;
        if (!champsLus) {
            section.Champs = ligne;
            champsLus = true;
        } else
            section.Lignes << ligne;
    }
    return section;
}

QString InstructionInsertion(const QString& Table, const QString& Champs, const QString& Ligne)
{
    // Each ";" is taken as a separator: fields "CODE;NOM" and row "1;'A'" give "(CODE,NOM) VALUES
    // (1,'A')". The values are already SQL text and go in unquoted.
    QString champs = Champs;
    QString valeurs = Ligne;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(Table, champs.replace(u';', u','), valeurs.replace(u';', u','));
}

QString InstructionModification(const QString& Table, const QString& Champ, const QString& Ligne)
{
    // The first blank separates the old value from the new: "12 CODE NEUF" changes "12" into "CODE
    // NEUF". A line without a blank sets the field to an empty text.
    const qsizetype blanc = Ligne.indexOf(u' ');
    const QString ancienne = blanc < 0 ? Ligne : Ligne.left(blanc);
    const QString nouvelle = blanc < 0 ? QString() : Ligne.mid(blanc + 1);
    // The values come from a file: written as escaped text literals, so a quote cannot end them.
    return QStringLiteral("UPDATE %1 SET %2=%3 WHERE %2=%4")
        .arg(Table, Champ, ZUBValSQLJet::Texte(nouvelle), ZUBValSQLJet::Texte(ancienne));
}
