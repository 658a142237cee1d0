/*
 * Turns actions into the lines of a request and reads tagged blocks back out of answers. A caller
 * fills the three lists of a TAction; Lignes wraps them in their group tags, LignesDemande
 * encloses the actions in one root element, and EcrireDemande encodes the result and replaces the
 * file in one step. On the answer side, ExtraireBloc consumes a text from the front, so repeated
 * calls walk through successive blocks. Entries are looked up by name through ValeurBalise, on
 * which the sorting and the duplicate check of TListeDocument both rest.
 */
#include "U_UtilsGed.h"

#include "CodePage.h"
#include "Exceptions.h"
#include "U_Appli.h"
#include "U_UtilsXML.h"

#include <QSaveFile>

#include <algorithm>

QString TexteTypeMAJ(TValTypeMAJ Valeur)
{
    // Indexed by the enum's numeric value with no bounds check, so the texts must stay in the
    // order of TValTypeMAJ: vtmModif is 2 and gives "MODIF".
    static const char* const textes[] = {"CREE_MODIF", "CREE", "MODIF", "EXISTE"};
    return QString::fromLatin1(textes[static_cast<int>(Valeur)]);
}

QString TexteMode(TValMode Valeur) { return Valeur == TValMode::vmAuto ? QStringLiteral("AUTO") : QStringLiteral("SEMI"); }

QString TexteModele(TValModele Valeur)
{
    return Valeur == TValModele::tmLettreMission ? QStringLiteral("LETTRE_MISSION") : QStringLiteral("MODELE");
}

QString TexteAction(TValAction Valeur)
{
    // Position alone links a text to its action, as the names often differ: aOuvrirDossierGed is 3
    // and gives "ACCES_GED". A value inserted in TValAction needs its text inserted at the same
    // place here.
    static const char* const textes[] = {"CLIENT",     "EXERCICE",  "ARCHIVAGE", "ACCES_GED",    "OUVRE_DOC",
                                         "SUPPRIME_FIC", "IMPRIME_FIC", "PLAN_CLASS", "FICHE_DOC", "FERME",
                                         "SUPPRIME_DOC", "PREVIEW_LISTE_DOC", "RECUP_DOC", "CREE_DOC_MODELE",
                                         "SELECT_DOSSIER", "BANQUE"};
    return QString::fromLatin1(textes[static_cast<int>(Valeur)]);
}

QString TBalise::ChaineXML() const
{
    // Both arguments go into one arg call, so a value that itself contains "%1" is not substituted
    // again. The name is written as it stands: a caller with a free-text name must escape it
    // first. GetValeur is virtual, which lets typed parameters supply their text while FValeur
    // stays empty.
    return QStringLiteral("<%1>%2</%1>").arg(FNom, EncoderEntitesXML(GetValeur()));
}

void TListeBalise::Copier(TListeBalise& Liste) const
{
    // Liste must be another list: appending to the one being walked would invalidate the
    // iteration.
    for (const auto& balise : FItems) Liste.Ajouter(std::make_unique<TBalise>(balise->Nom(), balise->GetValeur()));
}

void TAction::AjouterParametre(const QString& Nom, const QString& Valeur)
{
    FParametres.Ajouter(std::make_unique<TBalise>(Nom, Valeur));
}

void TAction::AjouterParametre(TValTypeMAJ Valeur) { FParametres.Ajouter(std::make_unique<TParametreTypeMAJ>(Valeur)); }
void TAction::AjouterParametre(TValMode Valeur) { FParametres.Ajouter(std::make_unique<TParametreMode>(Valeur)); }
void TAction::AjouterParametre(TValModele Valeur) { FParametres.Ajouter(std::make_unique<TParametreModele>(Valeur)); }

void TAction::AjouterParametreOrigine()
{
    // The origin is fixed as text at this call; opening or closing the payroll afterwards does not
    // change an action already filled.
    AjouterParametre(QStringLiteral("ORIGINE"), AppliEnCours().Contient(aPaie) ? QStringLiteral("PAIE") : QStringLiteral("COMPTA"));
}

void TAction::AjouterRubrique(const QString& Balise, const QString& Valeur)
{
    FRubriques.Ajouter(std::make_unique<TBalise>(Balise, Valeur));
}

void TAction::AjouterCritere(const QString& Balise, const QString& Valeur)
{
    FCriteres.Ajouter(std::make_unique<TBalise>(Balise, Valeur));
}

void TAction::AjouterCriteres(const QString& ChaineCriteres)
{
    for (const QString& element : ChaineCriteres.trimmed().split(u';')) {
        // Only the first "=" separates, so a value may contain others: "A = 1;B;C=x=y" adds A with
        // "1", skips B and adds C with "x=y".
        const qsizetype egal = element.indexOf(u'=');
        const QString nom = (egal < 0 ? element : element.left(egal)).trimmed();
        const QString valeur = egal < 0 ? QString() : element.mid(egal + 1).trimmed();
        // A criterion's name is free text too: escaped here, as the element writer escapes values.
        if (!nom.isEmpty() && !valeur.isEmpty()) AjouterCritere(EncoderEntitesXML(nom), valeur);
    }
}

QString TAction::AjouterCritereDansChaine(const QString& NomCritere, const QString& ValeurCritere,
                                          const QString& ChaineCriteres)
{
    const QString nom = NomCritere.trimmed();
    const QString valeur = ValeurCritere.trimmed();
    // An incomplete criterion leaves the chain untouched; AjouterCriteres would skip it anyway.
    if (nom.isEmpty() || valeur.isEmpty()) return ChaineCriteres;
    QString chaine = ChaineCriteres;
    // Adds the separator only where it is lacking: "A=1" and "A=1;" both become "A=1;B=2" when B
    // is added with 2.
    if (!chaine.isEmpty() && !chaine.endsWith(u';')) chaine += u';';
    return chaine + nom + u'=' + valeur;
}

namespace {

void AjouterGroupe(QStringList& Lignes, const QString& Groupe, const TListeBalise& Balises)
{
    // A group without elements leaves no tags at all in the request.
    if (Balises.Count() == 0) return;
    Lignes << u'<' + Groupe + u'>';
    for (int i = 0; i < Balises.Count(); ++i) Lignes << Balises.Item(i).ChaineXML();
    Lignes << QStringLiteral("</") + Groupe + u'>';
}

} // namespace

QStringList TAction::Lignes() const
{
    // The opening tag and the action's text share one line, for example "<ACTION>CLIENT"; the
    // groups follow in a fixed order, each element on its own line.
    QStringList lignes{ChaineXMLDebut()};
    AjouterGroupe(lignes, QStringLiteral("PARAMETRE"), FParametres);
    AjouterGroupe(lignes, QStringLiteral("RUBRIQUE"), FRubriques);
    AjouterGroupe(lignes, QStringLiteral("CRITERE"), FCriteres);
    lignes << ChaineXMLFin();
    return lignes;
}

QStringList LignesDemande(const TListeAction& Actions)
{
    QStringList lignes{QStringLiteral(R"(<?xml version="1.0" encoding="ISO-8859-1" standalone="yes"?>)"),
                       QStringLiteral(R"(<ZWXML VERSION= "1">)")};
    for (const auto& action : Actions) lignes << action->Lignes();
    lignes << QStringLiteral("</ZWXML>");
    return lignes;
}

void EcrireDemande(const QString& Fichier, const TListeAction& Actions)
{
    QByteArray octets;
    for (const QString& ligne : LignesDemande(Actions)) octets += CodePage::EncoderAnsi(ligne) + "\r\n";
    // QSaveFile writes to a temporary file and renames it on commit, so a reader never finds a
    // half-written request and a failure leaves the previous file in place.
    QSaveFile fichier(Fichier);
    // The first step that fails stops the chain, and its reason goes into the message.
    if (!fichier.open(QIODevice::WriteOnly) || fichier.write(octets) != octets.size() || !fichier.commit())
        throw EFCreateError(QStringLiteral("Impossible de créer le fichier \"%1\". %2").arg(Fichier, fichier.errorString()));
}

bool ExtraireBloc(QString& Texte, const QString& Balise, QString& Contenu)
{
    const QString ouvrante = u'<' + Balise + u'>';
    const qsizetype debut = Texte.indexOf(ouvrante);
    // The search starts after the opening tag, so a stray closing tag before it is ignored.
    const qsizetype fin = debut < 0 ? -1 : Texte.indexOf(QStringLiteral("</") + Balise + u'>', debut + ouvrante.size());
    if (fin < 0) {
        Contenu.clear();
        Texte.clear();
        return false;
    }
    Contenu = Texte.mid(debut + ouvrante.size(), fin - debut - ouvrante.size());
    // The 3 counts "</" and ">". With "x<A>12</A>y" and "A", debut is 1 and fin is 6: Contenu gets
    // "12", ten characters go, including the "x" before the block, and "y" remains.
    Texte.remove(0, fin + Balise.size() + 3);
    return true;
}

QString TStructFicRep::ValeurBalise(const QString& Nom) const
{
    // A parameter found with an empty value still ends the search, so the caller cannot tell it
    // from a missing name.
    for (const TListeBalise* liste : {&Parametres, &Rubriques})
        for (int i = 0; i < liste->Count(); ++i)
            if (liste->Item(i).Nom() == Nom) return liste->Item(i).GetValeur();
    return QString();
}

void TStructFicRep::Copier(TStructFicRep& StructFicRep) const
{
    // Copying appends: entries the target already holds stay ahead and win in ValeurBalise.
    Parametres.Copier(StructFicRep.Parametres);
    Rubriques.Copier(StructFicRep.Rubriques);
}

namespace U_UtilsGed {

void TDocument::AjouterCycle(QChar Cycle)
{
    // The binary search relies on FCycles being sorted already, which holds because this is its
    // only writer: "B" added to "AC" goes in at index 1.
    const auto position = std::lower_bound(FCycles.begin(), FCycles.end(), Cycle);
    FCycles.insert(position - FCycles.begin(), Cycle);
}

void TListeDocument::TrierParPlanClass()
{
    // Documents without a path compare as empty and come first.
    std::stable_sort(FItems.begin(), FItems.end(), [](const auto& a, const auto& b) {
        return a->ValeurBalise(QStringLiteral("ARBOGED_CH")) < b->ValeurBalise(QStringLiteral("ARBOGED_CH"));
    });
}

bool TListeDocument::DocumentExiste(const TDocument& Document) const
{
    const QString id = Document.ValeurBalise(QStringLiteral("DAA_ID"));
    return std::any_of(FItems.begin(), FItems.end(),
                       [&id](const auto& d) { return d->ValeurBalise(QStringLiteral("DAA_ID")) == id; });
}

} // namespace U_UtilsGed
