// The diary page's script. A click on a grade of the selected day marks it at once: the
// command that stores the grade does not rebuild the page.
// SetGrade(cell, grade, colour): the span "grade_<cell>_<grade>" becomes the selected one of
// its cell (class "selected", white text); the other grades of the cell get the row colour
// back. A click on the grade that is already selected clears it, as the stored grade does.
function SetGrade(cell, grade, colour) {
  var clicked = document.getElementById("grade_" + cell + "_" + grade);
  var clearing = clicked && clicked.className == "selected";
  for (var g = 1; g <= 5; g++) {
    var span = document.getElementById("grade_" + cell + "_" + g);
    if (!span) continue;
    if (g == grade && !clearing) {
      span.className = "selected";
      span.style.color = "RGB(255,255,255)";
      span.style.backgroundColor = "";
    } else {
      span.className = "";
      span.style.color = "";
      span.style.backgroundColor = colour;
    }
  }
}
