// Client functions of the material pages: the form in the upper frame (ArticleTop), the
// list of the place's rows in the lower frame (ArticleBottom). The program prints the
// catalogue into the array prod of the upper page.

function Product(delivId, artId, name, unit, price) {
  this.delivId = delivId; this.artId = artId; this.name = name; this.unit = unit; this.price = price;
}

function textOf(id) {
  var element = document.getElementById(id);
  return element ? element.textContent : "";
}

function articleForm() { return document.forms["ArticleForm"]; }

function findProduct(artId) {
  for (var i = 0; i < prod.length; i++) if (String(prod[i].artId) === String(artId)) return prod[i];
  return null;
}

// The article list offers the chosen supplier's articles, or every article without one.
function fillArticles(chosen) {
  var form = articleForm();
  var supplier = form.Deliverer.value;
  var select = form.Article;
  while (select.options.length > 1) select.remove(1);
  for (var i = 0; i < prod.length; i++) {
    if (supplier !== "0" && String(prod[i].delivId) !== supplier) continue;
    var option = document.createElement("option");
    option.value = prod[i].artId;
    option.text = prod[i].name;
    select.add(option);
  }
  select.value = chosen !== undefined ? String(chosen) : "0";
  if (select.value === "") select.value = "0";
}

// A catalogue article brings its unit and price, and its supplier when none is chosen.
function articleChosen() {
  var form = articleForm();
  var product = findProduct(form.Article.value);
  form.OtherArticle.disabled = product !== null;
  if (!product) return;
  form.OtherArticle.value = "";
  form.Unit.value = product.unit;
  form.Price.value = product.price.toFixed(2);
  if (form.Deliverer.value === "0" && product.delivId > 0) {
    form.Deliverer.value = String(product.delivId);
    fillArticles(product.artId);
  }
}

function initArticleForm() {
  fillArticles();
  articleChosen();
}

// A typed number is read by the server's rule (money.js): blanks between groups of three, a
// comma or a point as the decimal sign, a sign in front; anything else is refused here, with
// the field as typed. An empty field is 0.
function checkNumber(field) {
  if (field.value.replace(/\s/g, "") === "") field.value = "0";
  return parseTypedAmount(field.value) !== null;
}

function submitArticle(form) {
  if (postPending) return false;
  if (form.Article.value === "0" && form.OtherArticle.value.replace(/\s/g, "") === "") {
    alert(textOf("TextChooseArticle"));
    form.OtherArticle.focus();
    return false;
  }
  var numbers = [form.Quantity, form.Price, form.Cost];
  for (var i = 0; i < numbers.length; i++) {
    if (!checkNumber(numbers[i])) {
      alert(textOf("TextBadNumber"));
      numbers[i].focus();
      return false;
    }
  }
  // The fields stay until the answer below says the row was saved (answerArrived).
  return startPost(form);
}

function answerArrived(answer) { takeAnswer(answer, resetArticleForm); }

function setEditMode(editing) {
  var button = document.getElementById("SaveButton");
  button.value = editing ? button.getAttribute("data-change") : button.getAttribute("data-new");
  document.getElementById("CancelButton").hidden = !editing;
}

function resetArticleForm() {
  var form = articleForm();
  form.MKey.value = "-1";
  form.Article.value = "0";
  form.OtherArticle.value = "";
  form.OtherArticle.disabled = false;
  form.Quantity.value = "1";
  form.Unit.value = "";
  form.Price.value = "0.00";
  form.Cost.value = "0.00";
  setEditMode(false);
  articleChosen();
}

function cancelArticleEdit() { resetArticleForm(); }

// Called in the upper frame with a listed row's values; a key of -1 makes a new row of them.
function editArticle(mkey, values) {
  var form = articleForm();
  form.MKey.value = String(mkey);
  form.RegDate.value = values.date;
  form.Deliverer.value = values.deliverer;
  if (form.Deliverer.value === "") form.Deliverer.value = "0";
  fillArticles(values.article);
  form.OtherArticle.disabled = values.article !== "0";
  form.OtherArticle.value = values.article === "0" ? values.text : "";
  form.Quantity.value = values.quantity;
  form.Unit.value = values.unit;
  form.Price.value = values.price;
  form.Cost.value = values.cost;
  setEditMode(mkey !== -1);
  form.Quantity.focus();
}

function upperFrame() {
  try {
    return parent.frames["ArticleTop"] || null;
  } catch (e) {
    return null;
  }
}

function rowValues(row) {
  return {
    date: row.getAttribute("data-date"),
    deliverer: row.getAttribute("data-deliverer"),
    article: row.getAttribute("data-article"),
    text: row.getAttribute("data-text"),
    quantity: row.getAttribute("data-quantity"),
    unit: row.getAttribute("data-unit"),
    price: row.getAttribute("data-price"),
    cost: row.getAttribute("data-cost")
  };
}

// The edit link of a listed row: its values go into the form above, to be saved over it.
function updateArticle(mkey, unused) {
  var row = document.getElementById("row" + mkey);
  var upper = upperFrame();
  if (!row || !upper || !upper.editArticle) return false;
  upper.editArticle(mkey, rowValues(row));
  return false;
}

// The copy link: the row's values go into the form as a new row.
function copyArticle(mkey) {
  var row = document.getElementById("row" + mkey);
  var upper = upperFrame();
  if (!row || !upper || !upper.editArticle) return false;
  upper.editArticle(-1, rowValues(row));
  return false;
}

// The list below answers the form's posts: it hands the answer up.
function handOverAnswer() {
  var upper = upperFrame();
  try {
    if (upper && upper.answerArrived) upper.answerArrived(formAnswer());
  } catch (e) { /* the form is not open */ }
}

// The delete link of a listed row.
function removeArticle(mkey, unused) {
  if (!confirm(textOf("TextConfirmDelete"))) return false;
  var form = document.forms["DeleteForm"];
  form.MKey.value = String(mkey);
  form.submit();
  return false;
}
