/*
 * Supplies the fixed table of fields a note may name and a modal grid for choosing one line out of
 * a list. The two are joined only by the caller: the dialog shows whatever "code;label" lines are
 * in LstChamp and does not read the table itself. LstChamp must therefore be filled before
 * AfficherFeuille, which loads the grid through Remplir and then waits for the user. The choice is
 * not stored anywhere; EnregCodeLibelle reads it from the grid's selection, so it has to be asked
 * while the dialog still exists.
 */
#include "F_SelectionChampDyna.h"

#include "TAttente.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

// Returns a reference to one shared table, so callers pay for no copy and may keep the reference
// until the program ends. A caller that feeds the picker has to join each pair as "code;label"; no
// code here contains a semicolon, which Remplir relies on to find where the code stops.
const std::vector<TEnregCodeLibelle>& ChampsDynamiquesNote()
{
    // Built on the first call and only then; C++ guarantees that this happens once even if several
    // threads call together. The order is significant because it is the one presented to the user,
    // and the header's comment quotes the number of entries, so an addition changes both.
    static const std::vector<TEnregCodeLibelle> champs{
        {QStringLiteral("NEANT"), QStringLiteral("Code technique EDI-TDFC")},
        {QStringLiteral("CODE_DOSSIER"), QStringLiteral("Code du dossier")},
        {QStringLiteral("NOM_DOSSIER"), QStringLiteral("Nom du dossier")},
        {QStringLiteral("CODE_NOM_DOSSIER"), QStringLiteral("Code et nom du dossier")},
        {QStringLiteral("TITRE_DOSSIER"), QStringLiteral("Titre du dossier")},
        {QStringLiteral("DATE_DEX_N"), QStringLiteral("Début exercice N")},
        {QStringLiteral("DATE_FEX_N"), QStringLiteral("Fin exercice N")},
        {QStringLiteral("DATE_DEX_N1"), QStringLiteral("Début exercice N-1")},
        {QStringLiteral("DATE_FEX_N1"), QStringLiteral("Fin exercice N-1")},
        {QStringLiteral("DATE_DEX_N2"), QStringLiteral("Début exercice N-2")},
        {QStringLiteral("DATE_FEX_N2"), QStringLiteral("Fin exercice N-2")},
        {QStringLiteral("DATE_DEX_N3"), QStringLiteral("Début exercice N-3")},
        {QStringLiteral("DATE_FEX_N3"), QStringLiteral("Fin exercice N-3")},
        {QStringLiteral("DATE_DEX_N4"), QStringLiteral("Début exercice N-4")},
        {QStringLiteral("DATE_FEX_N4"), QStringLiteral("Fin exercice N-4")},
        {QStringLiteral("DATE_DEX_N5"), QStringLiteral("Début exercice N-5")},
        {QStringLiteral("DATE_FEX_N5"), QStringLiteral("Fin exercice N-5")},
        {QStringLiteral("DATE_DEB_N"), QStringLiteral("Plaquette: Début période 1")},
        {QStringLiteral("DATE_FIN_N"), QStringLiteral("Plaquette: Fin période 1")},
        {QStringLiteral("DATE_DEB_N1"), QStringLiteral("Plaquette: Début période 2")},
        {QStringLiteral("DATE_FIN_N1"), QStringLiteral("Plaquette: Fin période 2")},
        {QStringLiteral("DATE_DEB_N2"), QStringLiteral("Plaquette: Début période 3")},
        {QStringLiteral("DATE_FIN_N2"), QStringLiteral("Plaquette: Fin période 3")},
        {QStringLiteral("DATE_DEB_N3"), QStringLiteral("Plaquette: Début période 4")},
        {QStringLiteral("DATE_FIN_N3"), QStringLiteral("Plaquette: Fin période 4")},
        {QStringLiteral("DATE_DEB_N4"), QStringLiteral("Plaquette: Début période 5")},
        {QStringLiteral("DATE_FIN_N4"), QStringLiteral("Plaquette: Fin période 5")},
        {QStringLiteral("DATE_DEB_N_12"), QStringLiteral("Début exercice N (si 12 mois)")},
        {QStringLiteral("DATE_FIN_N_12"), QStringLiteral("Fin exercice N (si 12 mois)")},
        {QStringLiteral("DATE_DEB_N_PAS_12"), QStringLiteral("Début exercice N (si différent de 12 mois)")},
        {QStringLiteral("DATE_FIN_N_PAS_12"), QStringLiteral("Fin exercice N (si différent de 12 mois)")},
        {QStringLiteral("NB_MOIS_EX_N"), QStringLiteral("Nombre de mois exercice N")},
        {QStringLiteral("NB_MOIS_EX_N1"), QStringLiteral("Nombre de mois exercice N-1")},
        {QStringLiteral("NB_MOIS_EX_N2"), QStringLiteral("Nombre de mois exercice N-2")},
        {QStringLiteral("NB_MOIS_EX_N3"), QStringLiteral("Nombre de mois exercice N-3")},
        {QStringLiteral("NB_MOIS_EX_N4"), QStringLiteral("Nombre de mois exercice N-4")},
        {QStringLiteral("NB_MOIS_N"), QStringLiteral("Plaquette: Nombre de mois période 1")},
        {QStringLiteral("NB_MOIS_N1"), QStringLiteral("Plaquette: Nombre de mois période 2")},
        {QStringLiteral("NB_MOIS_N2"), QStringLiteral("Plaquette: Nombre de mois période 3")},
        {QStringLiteral("NB_MOIS_N3"), QStringLiteral("Plaquette: Nombre de mois période 4")},
        {QStringLiteral("NB_MOIS_N4"), QStringLiteral("Plaquette: Nombre de mois période 5")},
        {QStringLiteral("SIRET"), QStringLiteral("SIRET du dossier")},
        {QStringLiteral("SIREN"), QStringLiteral("SIREN du dossier")},
        {QStringLiteral("NIC"), QStringLiteral("NIC du dossier")},
        {QStringLiteral("FRP"), QStringLiteral("Numéro FRP")},
        {QStringLiteral("FRP_REC"), QStringLiteral("FRP: recette")},
        {QStringLiteral("FRP_NUM_DOS"), QStringLiteral("FRP: numéro de dossier")},
        {QStringLiteral("FRP_CLE"), QStringLiteral("FRP: clé")},
        {QStringLiteral("INSEE"), QStringLiteral("Code INSEE")},
        {QStringLiteral("DATE_INTERV"), QStringLiteral("Date d'intervention")},
        {QStringLiteral("ASSO_SIGN"), QStringLiteral("Associé signataire")},
        {QStringLiteral("REG_FIS"), QStringLiteral("Régime fiscal")},
        {QStringLiteral("IMPOSITION"), QStringLiteral("Imposition")},
        {QStringLiteral("NB_SAL"), QStringLiteral("Nombre de salariés")},
        {QStringLiteral("STATUT"), QStringLiteral("Statut juridique")},
        {QStringLiteral("STATUT_RS"), QStringLiteral("Statut et raison sociale")},
        {QStringLiteral("TYPE_DOS"), QStringLiteral("Type de dossier")},
        {QStringLiteral("CDI"), QStringLiteral("Centre des impôts")},
        {QStringLiteral("INSP"), QStringLiteral("Inspection")},
        {QStringLiteral("REGIME"), QStringLiteral("Régime")},
        {QStringLiteral("PROFESSION"), QStringLiteral("Profession")},
        {QStringLiteral("NUM_TEL"), QStringLiteral("Numéro de téléphone")},
        {QStringLiteral("NUM_FAX"), QStringLiteral("Numéro de fax")},
        {QStringLiteral("ADR_EMAIL"), QStringLiteral("Adresse e-mail du dossier")},
        {QStringLiteral("ADR_EMAIL_CAB"), QStringLiteral("Adresse e-mail du cabinet")},
        {QStringLiteral("ADRESSE_1"), QStringLiteral("Adresse ligne 1")},
        {QStringLiteral("ADRESSE_2"), QStringLiteral("Adresse ligne 2")},
        {QStringLiteral("ADRESSE_3"), QStringLiteral("Adresse ligne 3")},
        {QStringLiteral("ADRESSE_4"), QStringLiteral("Adresse ligne 4")},
        {QStringLiteral("APE"), QStringLiteral("Code APE")},
        {QStringLiteral("REG_RN"), QStringLiteral("Coche X si régime normal")},
        {QStringLiteral("REG_RS"), QStringLiteral("Coche X si régime simplifié")},
        {QStringLiteral("REG_SS"), QStringLiteral("Coche X si régime super simplifié")},
        {QStringLiteral("DOS_CEE"), QStringLiteral("Numéro de TVA intracommunautaire")},
        {QStringLiteral("CODE_POSTAL"), QStringLiteral("Code postal")},
        {QStringLiteral("BUREAU_DISTRI"), QStringLiteral("Bureau distributeur")},
        {QStringLiteral("CEE1"), QStringLiteral("Numéro CEE (partie 1)")},
        {QStringLiteral("CEE2"), QStringLiteral("Numéro CEE (partie 2)")},
        {QStringLiteral("LIB_STATUT"), QStringLiteral("Libellé du statut")},
        {QStringLiteral("NUM_VOIE"), QStringLiteral("Numéro de voie")},
        {QStringLiteral("NATURE_NOM_VOIE"), QStringLiteral("Nature et nom de la voie")},
        {QStringLiteral("CAB_NOM"), QStringLiteral("Nom du cabinet")},
        {QStringLiteral("CAB_NUM_AGR_OGA"), QStringLiteral("Numéro d'agrément OGA du cabinet")},
        {QStringLiteral("CAB_DATE_AGR_OGA"), QStringLiteral("Date d'agrément OGA du cabinet")},
        {QStringLiteral("CAB_L1"), QStringLiteral("Adresse du cabinet ligne 1")},
        {QStringLiteral("CAB_L2"), QStringLiteral("Adresse du cabinet ligne 2")},
        {QStringLiteral("CAB_L3"), QStringLiteral("Adresse du cabinet ligne 3")},
        {QStringLiteral("CAB_L4"), QStringLiteral("Adresse du cabinet ligne 4")},
        {QStringLiteral("CAB_L5"), QStringLiteral("Adresse du cabinet ligne 5")},
        {QStringLiteral("CAB_L6"), QStringLiteral("Adresse du cabinet ligne 6")},
        {QStringLiteral("CAB_L7"), QStringLiteral("Adresse du cabinet ligne 7")},
        {QStringLiteral("CAB_SIREN"), QStringLiteral("SIREN du cabinet")},
        {QStringLiteral("CAB_NIC"), QStringLiteral("NIC du cabinet")},
        {QStringLiteral("CAB_SIRET"), QStringLiteral("SIRET du cabinet")},
        {QStringLiteral("CAB_EXPERT"), QStringLiteral("Expert-comptable du cabinet")},
        {QStringLiteral("CAB_VILLE"), QStringLiteral("Ville du cabinet")},
        {QStringLiteral("CAB_CP"), QStringLiteral("Code postal du cabinet")},
        {QStringLiteral("TENUE_FRANCS"), QStringLiteral("Dossier tenu en francs ?")},
        {QStringLiteral("TENUE_EUROS"), QStringLiteral("Dossier tenu en euros ?")},
        {QStringLiteral("TAUX_CONV"), QStringLiteral("Taux de conversion")},
        {QStringLiteral("MONNAIE_CONV"), QStringLiteral("Monnaie de conversion")},
        {QStringLiteral("MONNAIE"), QStringLiteral("Monnaie du dossier")},
        {QStringLiteral("SOCIETE_MERE"), QStringLiteral("Société mère")},
        {QStringLiteral("SOCIETE_FILLE"), QStringLiteral("Société fille")},
        {QStringLiteral("REG_CA3"), QStringLiteral("Valeur 1 si TVA CA3")},
        {QStringLiteral("REG_CA12"), QStringLiteral("Valeur 1 si TVA CA12")},
        {QStringLiteral("OGA_NUM_ADHERENT"), QStringLiteral("Numéro d'adhérent OGA")},
        {QStringLiteral("OGA_DATE"), QStringLiteral("Date d'adhésion OGA")},
        {QStringLiteral("OGA_NUM_AGREMENT"), QStringLiteral("Numéro d'agrément OGA")},
        {QStringLiteral("NB_PARTS_ACTIONS"), QStringLiteral("Nombre de parts ou d'actions")},
        {QStringLiteral("SITUATION"), QStringLiteral("Exercice ou situation")},
        {QStringLiteral("NOM_DOSSIER_PP"), QStringLiteral("Nom complet du dossier")},
        {QStringLiteral("CHAMP_LIBRE_1"), QStringLiteral("Champ libre 1")},
        {QStringLiteral("CHAMP_LIBRE_2"), QStringLiteral("Champ libre 2")},
        {QStringLiteral("CHAMP_LIBRE_3"), QStringLiteral("Champ libre 3")},
        {QStringLiteral("APE1"), QStringLiteral("Code APE 1")},
        {QStringLiteral("APE2"), QStringLiteral("Code APE 2")},
        {QStringLiteral("APE3"), QStringLiteral("Code APE 3")},
        {QStringLiteral("APE4"), QStringLiteral("Code APE 4")},
        {QStringLiteral("APE5"), QStringLiteral("Code APE 5")},
        {QStringLiteral("SIRET1"), QStringLiteral("SIRET de l'établissement 1")},
        {QStringLiteral("SIRET10"), QStringLiteral("SIRET de l'établissement 10")},
        {QStringLiteral("SIRET11"), QStringLiteral("SIRET de l'établissement 11")},
        {QStringLiteral("SIRET12"), QStringLiteral("SIRET de l'établissement 12")},
        {QStringLiteral("SIRET13"), QStringLiteral("SIRET de l'établissement 13")},
        {QStringLiteral("SIRET14"), QStringLiteral("SIRET de l'établissement 14")},
        {QStringLiteral("SIRET2"), QStringLiteral("SIRET de l'établissement 2")},
        {QStringLiteral("SIRET3"), QStringLiteral("SIRET de l'établissement 3")},
        {QStringLiteral("SIRET4"), QStringLiteral("SIRET de l'établissement 4")},
        {QStringLiteral("SIRET5"), QStringLiteral("SIRET de l'établissement 5")},
        {QStringLiteral("SIRET6"), QStringLiteral("SIRET de l'établissement 6")},
        {QStringLiteral("SIRET7"), QStringLiteral("SIRET de l'établissement 7")},
        {QStringLiteral("SIRET8"), QStringLiteral("SIRET de l'établissement 8")},
        {QStringLiteral("SIRET9"), QStringLiteral("SIRET de l'établissement 9")},
        {QStringLiteral("CAB_NOM_EXPERT"), QStringLiteral("Nom de l'expert-comptable")},
        {QStringLiteral("RESULTAT_EX"), QStringLiteral("Bénéficiaire/Déficitaire")},
        {QStringLiteral("TVA_INTRACOM"), QStringLiteral("TVA intracommunautaire")},
        {QStringLiteral("ROF"), QStringLiteral("Numéro TVAI")},
    };
    return champs;
}

// Lays out an empty grid; the rows come later, from Remplir. Whole-row and single selection
// together mean that at most one line is chosen, which EnregCodeLibelle counts on when it looks at
// the first selected cell only.
TFormSelectionChampDyna::TFormSelectionChampDyna(QWidget* Parent) : QDialog(Parent), FGrille(new QTableWidget(this))
{
    setObjectName(QStringLiteral("FormSelectionChampDyna"));
    setWindowTitle(QStringLiteral("Ajout de champs dynamiques"));
    resize(560, 420);
    FGrille->setColumnCount(2);
    FGrille->setHorizontalHeaderLabels({QStringLiteral("Code"), QStringLiteral("Libellé")});
    FGrille->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrille->setSelectionMode(QAbstractItemView::SingleSelection);
    FGrille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrille->verticalHeader()->hide();
    FGrille->verticalHeader()->setDefaultSectionSize(18);
    FGrille->setColumnWidth(0, 180);
    auto* boutons = new QDialogButtonBox(this);
    // The button box emits accepted or rejected according to the role, so the texts can change
    // without touching the connections.
    boutons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    boutons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    connect(boutons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The first press of a double click has already selected the row, so the choice is in place
    // when the dialog closes.
    connect(FGrille, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
    auto* colonne = new QVBoxLayout(this);
    colonne->addWidget(FGrille, 1);
    colonne->addWidget(boutons);
}

// Loads LstChamp into the grid under a waiting window. All the work sits in SurTraitement, so the
// title, the maximum and the handler are set before Executer is called. An empty list gives a grid
// without rows.
void TFormSelectionChampDyna::Remplir()
{
    TAttente attente;
    attente.SetTitre(QStringLiteral("Patientez"));
    attente.SetValeurMax(static_cast<int>(LstChamp.size()));
    attente.SurTraitement = [this](TAttente* Attente) {
        // The rows must exist before setItem, which does not store a cell outside the grid. On a
        // repeated call the new items replace the old ones, which the grid deletes.
        FGrille->setRowCount(static_cast<int>(LstChamp.size()));
        int largeur = 0;
        const QFontMetrics mesure(FGrille->font());
        for (int ligne = 0; ligne < LstChamp.size(); ++ligne) {
            const QString& texte = LstChamp[ligne];
            // Only the first semicolon separates, so a label may contain others. "SIRET;SIRET du
            // dossier" gives position 5, hence the code SIRET and the label from position 6. With
            // no semicolon the position is -1 and the whole line becomes the code, with an empty
            // label.
            const qsizetype separateur = texte.indexOf(u';');
            const QString libelle = separateur < 0 ? QString() : texte.mid(separateur + 1);
            FGrille->setItem(ligne, 0, new QTableWidgetItem(separateur < 0 ? texte : texte.left(separateur)));
            FGrille->setItem(ligne, 1, new QTableWidgetItem(libelle));
            largeur = std::max(largeur, mesure.horizontalAdvance(libelle));
            if (Attente)
                Attente->SetPosition(ligne + 1);
        }
        // The label column is as wide as its widest text, or fills the rest of the grid when that
        // is wider (the grid is not laid out yet: the header stretches it once shown).
        FGrille->setColumnWidth(1, largeur + 22);
        FGrille->horizontalHeader()->setStretchLastSection(true);
    };
    attente.Executer();
}

bool TFormSelectionChampDyna::AfficherFeuille()
{
    // Must precede exec, which does not return until the dialog is closed.
    Remplir();
    return exec() == QDialog::Accepted;
}

// Reads the selection as it stands, whichever way the dialog was closed: after a cancel a selected
// row is still returned, so the caller has to check the result of AfficherFeuille first.
TEnregCodeLibelle TFormSelectionChampDyna::EnregCodeLibelle() const
{
    const QList<QTableWidgetItem*> choisis = FGrille->selectedItems();
    if (choisis.isEmpty())
        return {};
    // With row selection the first item may belong to either column; its row number leads to both
    // cells, and Remplir gave each row an item in both.
    const int ligne = choisis.first()->row();
    return {FGrille->item(ligne, 0)->text(), FGrille->item(ligne, 1)->text()};
}
