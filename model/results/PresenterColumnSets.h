#pragma once
// Binds the column sets to the product options: every stored presenter's set
// is read into a list column set with that presenter's default visible
// columns, and sets take the default screen medium and the mail format from
// the options object while there is one. Called once at start-up.

namespace qel {

void InstallPresenterColumnSets();

}  // namespace qel
