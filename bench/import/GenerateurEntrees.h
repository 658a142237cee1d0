#pragma once
// The entries file of the import benchmarks: runs of lines that share a dossier ("D000" ...), a
// journal and a month; an entry of two lines balances. Labels carry accented letters and the euro
// sign.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <stdexcept>

// premierePiece: the number of the first piece, so that two files hold different entries.
inline void GenererEntrees(const QString& chemin, int nbLignes, int longueurRun, int nbDossiers = 200, int annee = 2024,
                           int premierePiece = 0)
{
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("écriture impossible");
    const char* journaux[] = {"AC", "VT", "BQ"};
    QByteArray tampon;
    for (int i = 0; i < nbLignes; ++i) {
        const int groupe = i / longueurRun;
        const int dossier = (groupe * 7) % nbDossiers;
        const int mois = 1 + (groupe / 3) % 12;
        const bool debit = i % 2 == 0;
        tampon += QStringLiteral("D%1;%2;%3/%4/%9;P%5;%6;Achat café n°%5;Facture à régler €;%7;%8;15/%4/%9;\r\n")
                      .arg(QStringLiteral("%1").arg(dossier, 3, 10, QChar(u'0')), QLatin1String(journaux[groupe % 3]),
                           QStringLiteral("%1").arg(1 + i % 28, 2, 10, QChar(u'0')), QStringLiteral("%1").arg(mois, 2, 10, QChar(u'0')),
                           QString::number(premierePiece + i / 2), QLatin1String(debit ? "601000" : "401000"),
                           QLatin1String(debit ? "123,45" : ""), QLatin1String(debit ? "" : "123,45"), QString::number(annee))
                      .toUtf8();
        if (tampon.size() > (1 << 20)) {
            f.write(tampon);
            tampon.clear();
        }
    }
    f.write(tampon);
}
