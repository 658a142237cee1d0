// What the in-memory generator does while it posts and changes lines, beyond the checks: the
// accounts it creates, the default analytic key, the piece prefixes it rewrites after a change of
// journal, the counterpart entry and the transfer of a stored entry.

#include "GenEcrLocalEssai.h"

#include "EGestion.h"
#include "TStringList.h"
#include "U_GenEcrRepartition.h"

namespace {

template <class Contexte>
class GenEcrLocalLignes : public GenEcrLocal<Contexte> {
protected:
    QString ColonneCompte(const char* Compte, const char* Colonne)
    {
        return this->Valeur(QStringLiteral("SELECT %1 FROM COMPTE WHERE CPT_CODE = '%2'")
                                .arg(QString::fromLatin1(Colonne), QString::fromLatin1(Compte)))
            .AsString();
    }
    TErreurEcriture LignePiece(TGenererEcritureLocale& G, const QString& Piece, const char* Compte, const char* Debit,
                               const char* Credit)
    {
        return G.AjouterLigne(1, Piece, QString(), QStringLiteral("L"), Mt(Debit), Mt(Credit), QString::fromLatin1(Compte),
                              QString(), 1.0, TDateTime(), u'R', Currency(), QString(), QString(), QString(), false,
                              Currency(), QString(), QString());
    }
};

TYPED_TEST_SUITE(GenEcrLocalLignes, Moteurs);

// Missing accounts are created with an empty label and the dossier's VAT regime (a customer
// account of a dossier on debits is on debits), told in the caller's list, and written with the
// entry.
TYPED_TEST(GenEcrLocalLignes, ComptesCreesEnPostantLaLigne)
{
    TStringList messages;
    auto g = this->Nouveau();
    g->SetCreerCompte(true);
    g->SetGenCompteAuto(true);
    g->SetListMsgGen(&messages);
    this->Entete(*g, "OD");
    ASSERT_EQ(this->Ligne(*g, 1, "C0002", "12", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 1, "F0002", "0", "2"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 1, "658000", "0", "10"), eeOk);
    ASSERT_EQ(g->Valider(false), eeOk);
    EXPECT_TRUE(this->Erreurs.isEmpty());
    const QList<std::tuple<const char*, const char*, const char*>> attendus = {
        {"C0002", "D", "O"}, {"F0002", "D", "O"}, {"658000", "D", "N"}};
    for (const auto& [compte, tva, lettrable] : attendus) {
        SCOPED_TRACE(compte);
        EXPECT_EQ(this->ColonneCompte(compte, "CPT_TYPE_TVA"), QString::fromLatin1(tva));
        EXPECT_EQ(this->ColonneCompte(compte, "CPT_LETTRABLE"), QString::fromLatin1(lettrable));
        EXPECT_EQ(this->ColonneCompte(compte, "CPT_LIB"), QString());
    }
    EXPECT_EQ(this->ColonneCompte("C0002", "CPT_CATEG"), QStringLiteral("C"));
    ASSERT_EQ(messages.Count(), 3);
    EXPECT_EQ(messages[0], QStringLiteral("Compte Créé: [C0002] "));
    g->Synchroniser(false, 0);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), 3);
    this->VerifierCoherence();
}

// Chart rows another program wrote, one in small letters, one with a null collective flag, are
// the accounts of their lines with the checks on: found, never created again.
TYPED_TEST(GenEcrLocalLignes, ComptesEcritsParDAutresProgrammes)
{
    this->Compte(QStringLiteral("fdupont"));
    this->Sql(QStringLiteral("UPDATE COMPTE SET CPT_CATEG = 'F', CPT_LETTRABLE = 'O' WHERE CPT_CODE = 'fdupont'"));
    this->Sql(QStringLiteral("UPDATE COMPTE SET CPT_COL = NULL WHERE CPT_CODE = '606200'"));
    ZUBBdd::RafraichirTables({&DataModuleBDDCompta().TableCOMPTE(), &DataModuleBDDCompta().TableCOLLECTIF()});
    TStringList messages;
    auto g = this->Nouveau();
    g->SetCreerCompte(true);
    g->SetGenCompteAuto(true);
    g->SetListMsgGen(&messages);
    this->Entete(*g, "OD");
    EXPECT_EQ(this->Ligne(*g, 1, "fdupont", "0", "10"), eeOk);
    EXPECT_EQ(this->Ligne(*g, 1, "606200", "10", "0"), eeOk);
    ASSERT_EQ(g->Valider(false), eeOk);
    EXPECT_TRUE(this->Erreurs.isEmpty());
    EXPECT_EQ(messages.Count(), 0) << messages.Text().toStdString();
    g->Synchroniser(false, 0);
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT CPT_CODE FROM LIGNE_ECRITURE WHERE LE_CRE_ORG <> 0")).AsString(),
              QStringLiteral("fdupont"));
    EXPECT_EQ(this->Compter(QStringLiteral("COMPTE"), QStringLiteral("CPT_CODE IN ('fdupont', '606200')")), 2);
    this->VerifierCoherence();
}

// Without the right to create, and neither automatic creation nor creation without the right, the
// line is refused with eeCptInterdit, reported to nobody, and nothing is created or posted.
// Without CreerCompte the unknown account is an ordinary check failure.
TYPED_TEST(GenEcrLocalLignes, CreationDeCompteRefusee)
{
    TStringList messages;
    auto g = this->Nouveau();
    g->SetCreerCompte(true);
    g->SetAutoriserCreationCptSansFct(false);
    g->SetListMsgGen(&messages);
    this->Entete(*g, "OD");
    EXPECT_EQ(this->Ligne(*g, 1, "C0002", "12", "0"), eeCptInterdit);
    EXPECT_TRUE(this->Erreurs.isEmpty());
    EXPECT_EQ(g->NbLignes(), 0);
    EXPECT_TRUE(g->DonneesEnAttente().Lignes.empty());
    EXPECT_EQ(messages.Count(), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("COMPTE"), QStringLiteral("CPT_CODE = 'C0002'")), 0);
    g->SetCreerCompte(false);
    EXPECT_EQ(this->Ligne(*g, 1, "C0002", "12", "0"), eeCptCodeNonTrouve);
    EXPECT_EQ(this->Erreurs, QList<TErreurEcriture>{eeCptCodeNonTrouve});
}

// A foreign-currency entry whose conversion account is missing gets it, labelled "Ecart de
// conversion", through the same creation.
TYPED_TEST(GenEcrLocalLignes, CompteDEcartDeConversionCree)
{
    this->Sql(QStringLiteral("DELETE FROM COMPTE WHERE CPT_CODE = '477000'"));
    ZUBBdd::RafraichirTables({&DataModuleBDDCompta().TableCOMPTE()});
    TStringList messages;
    auto g = this->Nouveau();
    g->SetListMsgGen(&messages);
    ASSERT_EQ(g->InitEcriture(2024, 5, u'F', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0), eeOk);
    ASSERT_EQ(this->Ligne(*g, 2, "512000", "200", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 2, "606100", "0", "100"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 2, "606200", "0", "100"), eeOk);
    ASSERT_EQ(g->Valider(false), eeOk);
    EXPECT_EQ(g->LigneEcartConv().CPT_CODE, QStringLiteral("477000"));
    EXPECT_EQ(g->LigneEcartConv().LE_LIB, QStringLiteral("Ecart de conversion"));
    EXPECT_EQ(this->ColonneCompte("477000", "CPT_LIB"), QStringLiteral("Ecart de conversion"));
    EXPECT_EQ(messages.Count(), 1);
}

// An analytic account without an automatic key takes the default key when it is imposed: the key
// is made once, each line is spread on section "#ANA" and the caller is told; otherwise no row.
TYPED_TEST(GenEcrLocalLignes, CleAnalytiqueParDefaut)
{
    this->Sql(QStringLiteral("UPDATE COMPTE SET CPT_ANA = 'O' WHERE CPT_CODE = '606100'"));
    ZUBBdd::RafraichirTables({&DataModuleBDDCompta().TableCOMPTE()});
    TStringList messages;
    auto g = this->Nouveau();
    g->SetListMsgGen(&messages);
    this->Entete(*g, "OD");
    ASSERT_EQ(this->Ligne(*g, 1, "606100", "30", "0"), eeOk);
    EXPECT_FALSE(g->LLignes(0).ListeAnalytique && g->LLignes(0).ListeAnalytique->Count() > 0);
    EXPECT_EQ(this->Compter(QStringLiteral("CLE_REPARTITION")), 0);
    g->SetSaisieAnaAuto(true);
    ASSERT_EQ(this->Ligne(*g, 1, "606100", "70", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 1, "606100", "0", "0.5"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 1, "512000", "0", "99.5"), eeOk);
    for (const auto& [index, debit, credit] : {std::tuple{1, "70", "0"}, std::tuple{2, "0", "0.5"}}) {
        const auto liste = g->LLignes(index).ListeAnalytique;
        ASSERT_TRUE(liste);
        ASSERT_EQ(liste->Count(), 1);
        EXPECT_EQ(liste->LAnalytique(0).ANA_N1, QStringLiteral("#ANA"));
        EXPECT_EQ(liste->LAnalytique(0).ANA_DEB, Mt(debit));
        EXPECT_EQ(liste->LAnalytique(0).ANA_CRE, Mt(credit));
    }
    EXPECT_EQ(this->Compter(QStringLiteral("CLE_REPARTITION"), QStringLiteral("CR_CODE = '#ANA'")), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_REPARTITION"), QStringLiteral("CR_CODE = '#ANA' AND LR_N1 = '#ANA'")), 1);
    ASSERT_EQ(messages.Count(), 2);
    EXPECT_EQ(messages[0], QStringLiteral("Aucune clé de répartition automatique trouvé pour le compte '606100', "
                                          "utilisation de la clé par défaut '#ANA'"));
    ASSERT_EQ(g->Valider(false), eeOk);
    g->Synchroniser(false, 0);
    EXPECT_EQ(this->Compter(QStringLiteral("ANALYTIQUE"), QStringLiteral("ANA_N1 = '#ANA'")), 2);
}

// The exercise's dates are read again for each entry: a start moved after an entry refuses the
// next entry's line before it, and an end moved makes the next entry's lines straddle it.
TYPED_TEST(GenEcrLocalLignes, ExerciceLuPourChaqueEcriture)
{
    auto g = this->Nouveau();
    g->SetControles(false);
    this->Entete(*g, "OD");
    ASSERT_EQ(this->Ligne(*g, 5, "606100", "10", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 20, "512000", "0", "10"), eeOk);
    ASSERT_EQ(g->Valider(false), eeOk);

    this->FCommun->Dossier[QStringLiteral("DOS_DEB_EX0")] = EncodeDate(2024, 3, 10);
    this->Entete(*g, "OD");
    EXPECT_THROW(this->Ligne(*g, 5, "606100", "10", "0"), EGestion);
    g->Annuler();

    this->FCommun->Dossier[QStringLiteral("DOS_DEB_EX0")] = EncodeDate(2024, 1, 1);
    this->FCommun->Dossier[QStringLiteral("DOS_FIN_EX0")] = EncodeDate(2024, 3, 10);
    this->Entete(*g, "OD");
    ASSERT_EQ(this->Ligne(*g, 5, "606100", "10", "0"), eeOk);
    EXPECT_THROW(this->Ligne(*g, 20, "512000", "0", "10"), EGestion);
}

// After the entry leaves journal OD for BQ, a changed line's pieces formatted with OD take BQ,
// every occurrence, and the user is told once for the entry; a header change that keeps the
// journal rewrites and tells nothing.
TYPED_TEST(GenEcrLocalLignes, PrefixeDePieceApresChangementDeJournal)
{
    auto g = this->Nouveau();
    this->Entete(*g, "OD");
    ASSERT_EQ(this->LignePiece(*g, QStringLiteral("2403-OD  -0001/2403-OD  -0002"), "606100", "10", "0"), eeOk);
    ASSERT_EQ(this->LignePiece(*g, QStringLiteral("2403-OD  -0003"), "512000", "0", "10"), eeOk);
    ASSERT_EQ(g->ModifierEcriture(2024, 3, QStringLiteral("OD"), false, QString(), 0), eeOk);
    ASSERT_EQ(g->ModifierLibelleLigne(0, QStringLiteral("M")), eeOk);
    EXPECT_EQ(g->LLignes(0).LE_PIECE, QStringLiteral("2403-OD  -0001/2403-OD  -0002"));
    EXPECT_TRUE(this->Dialogues->Dialogues().isEmpty());

    ASSERT_EQ(g->ModifierEcriture(2024, 3, QStringLiteral("BQ"), false, QString(), 0), eeOk);
    this->Dialogues->Repondre(mrOk);
    ASSERT_EQ(g->ModifierLibelleLigne(0, QStringLiteral("N")), eeOk);
    ASSERT_EQ(g->ModifierLibelleLigne(1, QStringLiteral("N")), eeOk);
    EXPECT_EQ(g->LLignes(0).LE_PIECE, QStringLiteral("2403-BQ  -0001/2403-BQ  -0002"));
    EXPECT_EQ(g->LLignes(1).LE_PIECE, QStringLiteral("2403-BQ  -0003"));
    EXPECT_EQ(g->DonneesEnAttente().Lignes.at(g->LLignes(1).LE_CODE).Ligne.LE_PIECE, QStringLiteral("2403-BQ  -0003"));
    ASSERT_EQ(this->Dialogues->Dialogues().size(), 1);
    EXPECT_EQ(this->Dialogues->Dialogues()[0].Message,
              QStringLiteral("Des numéros de pièces formatés avec l'ancien code de journal vont être modifiés"));
}

// A counterpart entry: line 1, the VAT line when a VAT account is given, and the line that
// balances both with debit and credit swapped.
TYPED_TEST(GenEcrLocalLignes, Contrepartie)
{
    struct Cas {
        const char* CompteTVA;
        const char* TVA;
        QList<std::tuple<QString, Currency, Currency>> Lignes;
    };
    const QList<Cas> cas = {
        {"", "0", {{QStringLiteral("606100"), Mt("100"), Currency()}, {QStringLiteral("F0001"), Currency(), Mt("100")}}},
        {"445660", "20",
         {{QStringLiteral("606100"), Mt("100"), Currency()}, {QStringLiteral("445660"), Mt("20"), Currency()},
          {QStringLiteral("F0001"), Currency(), Mt("120")}}}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.CompteTVA);
        auto g = this->Nouveau();
        this->Entete(*g, "AC");
        ASSERT_EQ(g->Contrepartie(4, QStringLiteral("P"), QStringLiteral("F1"), QStringLiteral("Achat"), Mt("100"),
                                  Currency(), QStringLiteral("606100"), QStringLiteral("F0001"),
                                  QString::fromLatin1(c.CompteTVA), QStringLiteral("T20"), QStringLiteral("PT"),
                                  QStringLiteral("FT"), QStringLiteral("TVA"), Mt(c.TVA), Currency()),
                  eeOk);
        ASSERT_EQ(g->NbLignes(), c.Lignes.size());
        for (int i = 0; i < g->NbLignes(); ++i) {
            const TLigneEcriture l = g->LLignes(i);
            EXPECT_EQ(l.CPT_CODE, std::get<0>(c.Lignes[i]));
            EXPECT_EQ(l.LE_DEB_ORG, std::get<1>(c.Lignes[i]));
            EXPECT_EQ(l.LE_CRE_ORG, std::get<2>(c.Lignes[i]));
            EXPECT_EQ(l.LE_JOUR, 4);
            EXPECT_EQ(l.LE_REGL, u'R');
        }
        EXPECT_EQ(g->LLignes(0).TVA_CODE, QStringLiteral("T20"));
        EXPECT_TRUE(g->LLignes(g->NbLignes() - 1).TVA_CODE.isEmpty());
        EXPECT_EQ(g->Valider(false), eeOk);
    }
}

// A line refused stops the counterpart: the lines after it are not tried.
TYPED_TEST(GenEcrLocalLignes, ContrepartieArreteeParUnRefus)
{
    auto g = this->Nouveau();
    this->Entete(*g, "AC");
    EXPECT_EQ(g->Contrepartie(4, QStringLiteral("P"), QString(), QStringLiteral("Achat"), Mt("100"), Currency(),
                              QStringLiteral("411000"), QStringLiteral("F0001"), QString(), QString(), QString(),
                              QString(), QString(), Currency(), Currency()),
              eeJnlACptC);
    EXPECT_EQ(g->NbLignes(), 0);
}

// A stored entry moved from OD in March to BQ in April: the header and the lines change (day 31
// becomes 30, piece and label as asked), the balances follow, and the next run writes it in place.
TYPED_TEST(GenEcrLocalLignes, TransfertDUneEcritureEnregistree)
{
    auto g = this->Nouveau(tmgeMonoEcriture);
    this->Entete(*g, "OD");
    ASSERT_EQ(g->AjouterLigne(31, QStringLiteral("P1"), QString(), QStringLiteral("L"), Mt("10"), Currency(),
                              QStringLiteral("606100"), QString(), 1.0, TDateTime(), u'R', Currency(), QString(),
                              QString(), QString(), false, Currency(), QString(), QString()),
              eeOk);
    ASSERT_EQ(g->AjouterLigne(12, QStringLiteral("P1"), QString(), QStringLiteral("L"), Currency(), Mt("10"),
                              QStringLiteral("512000"), QString(), 1.0, TDateTime(), u'R', Currency(), QString(),
                              QString(), QString(), false, Currency(), QString(), QString()),
              eeOk);
    ASSERT_EQ(g->Valider(false), eeOk);
    g->Synchroniser(false, 0);
    const int code = g->ObtenirEcrCodeDistant(-4);
    ASSERT_GT(code, 0);
    DataModuleBDDCompta().TableECRITURE().Refresh();

    g->TrfEcriture(code, 2024, 4, QStringLiteral("BQ"), 0, true, false, true, false, QStringLiteral("P9"), QString(),
                   QStringLiteral("Transféré"), QString());
    EXPECT_FALSE(g->Controles());
    EXPECT_EQ(g->Ecriture().JNL_CODE, QStringLiteral("BQ"));
    EXPECT_EQ(g->Ecriture().ECR_MOIS, 4);
    g->Synchroniser(false, 0);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_CODE = %1 AND ECR_MOIS = 4 AND JNL_CODE = 'BQ'").arg(code)), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"),
                            QStringLiteral("ECR_CODE = %1 AND LE_PIECE = 'P9' AND LE_LIB = 'Transféré'").arg(code)),
              2);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("CPT_CODE = '606100' AND LE_JOUR = 30")), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("CPT_CODE = '512000' AND LE_JOUR = 12")), 1);
    this->VerifierCoherence();
}

// A month not after the definitive edition cannot receive a transfer; nothing is loaded.
TYPED_TEST(GenEcrLocalLignes, TransfertAvantLEditionDefinitive)
{
    this->Sql(QStringLiteral("UPDATE PARAMETRE_COMPTA SET PAR_ED_DEF = DATESERIAL(2024, 4, 30)"));
    ZUBBdd::RafraichirTables({&DataModuleBDDCompta().TablePARAMETRE()});
    auto g = this->Nouveau();
    EXPECT_THROW(g->TrfEcriture(1, 2024, 4, QStringLiteral("BQ"), 0), EGestion);
    EXPECT_EQ(g->NbLignes(), -1);
}

} // namespace
