#pragma once
// Distribution keys: an account's key (COMPTE.CR_CODE) spreads each of its lines over analytic
// sections by percentages (LIGNE_REPARTITION.LR_REPARTITION). Each share is rounded to money and
// the key's last row takes what is left, so the rows always add up to the line exactly. Also the
// deletion of a line's analytic rows, in the dossier and in its web copy.

#include <QString>

// The account's key when that key applies by itself (CLE_REPARTITION.CR_AUTO), else empty.
QString CleRepartitionAutoCompte(const QString& CptCode);
// Replaces the analytic rows of line LeCode by the rows of key CrCode; a key without rows gives
// one row with empty sections for the whole amount.
void RepartirLigneSelonCle(int LeCode, const QString& CrCode);
// Only when the dossier uses analytics.
void SupprimerAnalytiqueLigne(int LeCode);
void SupprimerAnalytiqueLigneMySQL(int LeCode);
