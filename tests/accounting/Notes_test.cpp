// Review notes: a cycle's note stored per exercise with its validation marks withdrawn, the
// synthesis of a recipient's notes (what is received, rank, heading) and the balance codes of a
// note turned into a query.
#include "DossierCompta.h"

#include "U_CodesCommentaireNote.h"
#include "U_NotesCycle.h"
#include "U_SyntheseNotes.h"

namespace {

class Notes : public DossierCompta<ContexteJet> {
protected:
    // The cycle's marks, "VAL|SURV|VAL_NP1|SURV_NP1"; empty without a row.
    QString Marques(const QString& Cycle)
    {
        auto requete = ZUBBdd::CreerRequete(Base(),
                                            QStringLiteral("SELECT CYC_CODE_VAL, CYC_CODE_SURV, CYC_CODE_VAL_NP1, CYC_CODE_SURV_NP1 "
                                                           "FROM CYCLE_VAL_SURV WHERE CYC_CODE = '%1'").arg(Cycle),
                                            true);
        if (requete->IsEmpty())
            return QString();
        QStringList marques;
        for (int i = 0; i < 4; ++i)
            marques << requete->Fields(i).AsString().trimmed();
        return marques.join(u'|');
    }
};

TEST_F(Notes, NoteDeCycleParExerciceEtMarquesRetirees)
{
    OuvrirDossier();
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    TZUBTable& notes = module.TableNOTES_CYCLE();
    TZUBTable& marques = module.TableCYCLE_VAL_SURV();
    Sql(QStringLiteral("INSERT INTO CYCLE_VAL_SURV (CYC_CODE, CYC_CODE_VAL, CYC_CODE_SURV, CYC_CODE_VAL_NP1, CYC_CODE_SURV_NP1) "
                       "VALUES ('A', 'COL1', 'SUP', 'COL1', 'SUP')"));
    ZUBBdd::RafraichirTables({&marques});

    EXPECT_EQ(ChargerNoteCycle(0, QStringLiteral("A"), notes), QString());
    EnregistrerNoteCycle(0, QStringLiteral("A"), QStringLiteral("{\\rtf1 N}"), false, notes, marques);
    EXPECT_EQ(ChargerNoteCycle(0, QStringLiteral("A"), notes), QStringLiteral("{\\rtf1 N}"));
    // Another exercise has its own note; a past one is never written.
    EXPECT_EQ(ChargerNoteCycle(10, QStringLiteral("A"), notes), QString());
    EnregistrerNoteCycle(3, QStringLiteral("A"), QStringLiteral("passé"), false, notes, marques);
    EXPECT_EQ(ChargerNoteCycle(3, QStringLiteral("A"), notes), QString());
    // N's marks are gone, N+1's kept.
    EXPECT_EQ(Marques(QStringLiteral("A")), QStringLiteral("||COL1|SUP"));

    // A supervisor saving N+1 withdraws the supervision only; the other collaborator then both,
    // and the row without marks goes.
    EnregistrerNoteCycle(10, QStringLiteral("A"), QStringLiteral("{\\rtf1 N+1}"), true, notes, marques);
    EXPECT_EQ(Marques(QStringLiteral("A")), QStringLiteral("||COL1|"));
    EnregistrerNoteCycle(10, QStringLiteral("A"), QString(), false, notes, marques);
    EXPECT_EQ(Compter(QStringLiteral("CYCLE_VAL_SURV")), 0);
    EXPECT_EQ(ChargerNoteCycle(10, QStringLiteral("A"), notes), QString());
    EXPECT_EQ(ChargerNoteCycle(0, QStringLiteral("A"), notes), QStringLiteral("{\\rtf1 N}"));
}

// A recipient's cycles are whole codes: A01 does not feed cycle A0.
TEST(SyntheseNotes, CyclesRecusEnCodesEntiers)
{
    const struct {
        const char* Cycles;
        const char* Cycle;
        bool Recu;
    } cas[] = {{"A01;B02", "A01", true}, {"A01;B02", "B02", true}, {"A01;B02", "A0", false}, {"A01; B02", "B02", true},
               {"", "A", false}, {"A;B", "", false}};
    for (const auto& c : cas)
        EXPECT_EQ(CycleRecu(QString::fromLatin1(c.Cycles), QString::fromLatin1(c.Cycle)), c.Recu) << c.Cycles << " " << c.Cycle;
}

// The notes of the exercise meant for the recipient, ranked and headed.
TEST_F(Notes, SyntheseDesNotesDuDestinataire)
{
    OuvrirDossier();
    LigneBalance(QStringLiteral("401000"));
    LigneBalance(QStringLiteral("512000"));
    Sql(QStringLiteral("UPDATE BALANCE SET CYC_CODE = 'F' WHERE CPT_CODE = '401000'"));
    Sql(QStringLiteral("UPDATE BALANCE SET CYC_CODE = 'B' WHERE CPT_CODE = '512000'"));
    const auto note = [this](const char* Compte, const char* Texte, const char* Cat, bool Sus, bool Per, bool Reg, int Jour) {
        Sql(QStringLiteral("INSERT INTO NOTES_COMPTE (CPT_CODE, NC_NOTE, NC_CAT, NC_COL, NC_DATE, NC_SUS, NC_PER, NC_REG, NC_EXE) "
                           "VALUES ('%1', '%2', '%3', 'COL1', DateSerial(2024, 6, %4), %5, %6, %7, 0)")
                .arg(QString::fromLatin1(Compte), QString::fromUtf8(Texte), QString::fromLatin1(Cat), QString::number(Jour),
                     Sus ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), Per ? QStringLiteral("TRUE") : QStringLiteral("FALSE"),
                     Reg ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
    };
    note("401000", "suspens réglé", "", true, false, true, 20);
    note("401000", "suspens ouvert", "", true, false, false, 10);
    note("401000", "permanente", "FIS", true, true, false, 5);
    note("401000", "inconnue", "ZZ", false, false, false, 1);
    note("512000", "sans statut", "", false, false, false, 2);
    for (const char* valeurs : {"'calcul', '2*3'", "'faux', '2*'"})
        Sql(QStringLiteral("INSERT INTO NOTES_CAL_COMPTE (CPT_CODE, NCC_TXT, NCC_FORMULE, NCC_CAT, NCC_SUS, NCC_PER, NCC_REG, NCC_EXE) "
                           "VALUES ('512000', %1, '', FALSE, FALSE, FALSE, 0)").arg(QString::fromLatin1(valeurs)));

    TAlimentationsDestinataire alimentations;
    alimentations[QStringLiteral("NC")] = {QStringLiteral("F"), true, true, false, false, true};
    alimentations[QStringLiteral("FIS")] = {QString(), false, false, true, false, false};
    const QHash<QString, QString> categories{{QStringLiteral("FIS"), QStringLiteral("Fiscal")}};
    const std::vector<TNoteAuto> synthese = LireNotesAuto(0, true, alimentations, categories);
    QStringList lues;
    for (const TNoteAuto& n : synthese)
        lues << QStringLiteral("%1|%2|%3|%4|%5").arg(n.Cycle, n.Compte, QString::number(n.Position), n.Note, n.Resultat);
    EXPECT_EQ(lues, (QStringList{QStringLiteral("B|512000|5|sans statut|0,00"), QStringLiteral("B|512000|10|calcul|6,00"),
                                 QStringLiteral("B|512000|10|faux|#CALCUL"), QStringLiteral("F|401000|2|permanente|0,00"),
                                 QStringLiteral("F|401000|3|suspens ouvert|0,00"), QStringLiteral("F|401000|4|suspens réglé|0,00")}));
    EXPECT_EQ(synthese[3].Entete, QStringLiteral("Fiscal / COL1 le 05/06/2024"));
    EXPECT_EQ(synthese[4].Entete, QStringLiteral("Note de compte / Point en suspens (non reglé) / COL1 le 10/06/2024"));
    EXPECT_EQ(synthese[1].Entete, QStringLiteral("Note de calcul / Aucun statut"));
    EXPECT_EQ(EnteteNote(QStringLiteral("ZZ"), categories, false, true, true, false, QString(), 0),
              QStringLiteral("Catégorie inconnue / Note permanente"));
}

// The bounds of a typed balance code reach SQL only when they can be account codes.
TEST(CodesCommentaireNote, BornesDeLaBalance)
{
    EXPECT_TRUE(EstCodeBalance(QStringLiteral("BALANCE;401:409")));
    EXPECT_FALSE(EstCodeBalance(QStringLiteral("NOM_DOSSIER")));
    const QString requete = RequeteBalanceCommentaire(QStringLiteral("BALANCE;401:409.."));
    EXPECT_TRUE(requete.contains(QStringLiteral(">= \"401\""))) << requete.toStdString();
    EXPECT_TRUE(requete.contains(QStringLiteral("<= \"409ZZZZZZZZZ\""))) << requete.toStdString();
    for (const char* code : {"BALANCE;401", "BALANCE;:409", "BALANCE;401:", "BALANCE;401:409') OR ('1'='1", "BALANCE;4\"01:409"})
        EXPECT_EQ(RequeteBalanceCommentaire(QString::fromLatin1(code)), QString()) << code;
}

} // namespace
