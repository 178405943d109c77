// Printing from the invoice line editor: the editor's lines are posted to the invoice print
// as a table (row 0 the labels, each cell a flag digit and its text) and the HTML between the
// reply's "$new$" and "$end$" lines is opened in a window that prints itself.

// The line record's cells: LineID, LinePos, LineType, ProjectID, PhaseID, PartID, UserName,
// VATcode, ResultUnit, Conto, Txt, Comments, Amount, Price.
var invoicePrintLabels = ["", "", "", "Project", "Activity", "Part", "User", "", "", "Account",
                          "Text", "Comment", "Amount", "Price"];
// Only the columns a customer reads are shown; the others keep width 0.
var invoicePrintWidths = ["0", "0", "0", "50", "50", "40", "60", "0", "0", "0", "90", "220", "60", "70"];
var invoicePrintAligns = ["left", "left", "left", "left", "left", "left", "left", "left", "left",
                          "left", "left", "left", "right", "right"];

// A cell as the print reads it: one flag digit (1 bold, 2 italic, 4 underline) and the text,
// without the tabs and line breaks that would split the row.
function invoicePrintCell(flag, text) {
  return String(flag) + String(text == null ? "" : text).replace(/[\t\r\n]+/g, " ");
}

function invoicePrintRow(cells, flag) {
  var out = [];
  for (var i = 0; i < 14; i++) out.push(invoicePrintCell(flag, cells[i]));
  return out.join("\t");
}

// The session's cookie text travels in the form: the print answers as the editor's requests do.
function printInvoiceLines(editor) {
  var form = [];
  var isInvoice = editor.word == "Invoice";
  form.push(["Cookie", document.cookie]);
  form.push(["TemplateHead", "Invoice_Print_Head.htm"]);
  form.push(["TemplateBody", "Invoice_Print_Body.htm"]);
  form.push(["InvoiceNumber", String(editor.number)]);
  form.push(["InvoiceStatus", String(editor.status)]);
  form.push(["CustomerID", String(editor.customer)]);
  form.push(["IsInvoice", "1"]);
  form.push(["FillPage", "0"]);
  form.push(["RowsPerPage", "20"]);
  form.push(["ColumnCount", "14"]);
  form.push(["RowCount", String(editor.lines.length)]);
  form.push(["Row", invoicePrintRow(invoicePrintLabels, 1)]);
  for (var i = 0; i < editor.lines.length; i++) {
    var line = editor.lines[i];
    // Summary lines (totals, VAT, rounding, to pay) in bold.
    var type = parseInt(line[2], 10);
    form.push(["Row", invoicePrintRow(line, type >= 10 && type <= 14 ? 1 : 0)]);
  }
  for (var c = 0; c < 14; c++) {
    form.push(["Width", invoicePrintWidths[c]]);
    form.push(["Align", invoicePrintAligns[c]]);
  }
  var win = window.open("", "InvoicePrint", "width=720,height=800,scrollbars=yes,resizable=yes");
  postFormText("cgi/QZ_InvoicePrint.exe", form)
    .then(function (text) {
      var start = text.indexOf("$new$\n");
      var end = text.lastIndexOf("$end$");
      var html = start < 0 || end < 0 ? text : text.substring(start + 6, end);
      if (html.indexOf("$error$\n") == 0) {
        if (win) win.close();
        alert(html.substring(8));
        return;
      }
      if (!win) return;
      win.document.open();
      win.document.write(html);
      win.document.close();
      win.focus();
      win.print();
    });
  return isInvoice;
}
